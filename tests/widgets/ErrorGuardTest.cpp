/*
 * Checks that Guarded runs its body at once and turns whatever it throws into one modal message
 * box without waiting for it to be closed. The boxes are found among the application's top-level
 * widgets, which all tests share, so a test that raises one ends with CloseAll.
 */
#include "ErrorGuard.h"
#include "RuntimeErrors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

namespace {

// Counts only visible boxes, so one that is closed but not yet deleted is left out.
QList<QMessageBox *> Boxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->objectName() == "ErrorBox")
            boxes << box;
    return boxes;
}

void CloseAll()
{
    for (QMessageBox *box : Boxes())
        box->close();
    QApplication::processEvents();
}

} // namespace

TEST(Guard, AnErrorAbandonsTheBodyAndShowsItsMessageOnce)
{
    QWidget window;
    bool after = false;
    Guarded(&window, [&] {
        throw EOverflow();
        after = true;
    });
    EXPECT_FALSE(after);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->windowTitle(), "Velkari");
    EXPECT_EQ(boxes[0]->text(), "浮動小数点数のオーバーフロー");
    EXPECT_TRUE(boxes[0]->isModal());

    // The first box must still be open here; closing it earlier would let this error show its own.
    Guarded(&window, [] { throw ERangeError(); }); // while the first is open: no second box
    EXPECT_EQ(Boxes().size(), 1);
    CloseAll();

    Guarded(&window, [] { throw std::runtime_error("disk on fire"); });
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0]->text(), "disk on fire");
    CloseAll();
    // An int carries no message, so only some non-empty text is expected.
    Guarded(&window, [] { throw 42; });
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_FALSE(Boxes()[0]->text().isEmpty());
    CloseAll();
}

TEST(Guard, AClosedBoxLetsTheNextErrorShowBeforeItIsDeleted)
{
    QWidget window;
    Guarded(&window, [] { throw EOverflow(); });
    ASSERT_EQ(Boxes().size(), 1);
    Boxes()[0]->close(); // its deletion waits for the event loop
    // No events are processed since close(), so the old box may still exist, hidden, when this
    // error arrives.
    Guarded(&window, [] { throw ERangeError(); });
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0]->text(), "範囲チェックエラー");
    CloseAll();
}

TEST(Guard, TimersTickWhileTheBoxIsOpen)
{
    QWidget window;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    Guarded(&window, [] { throw EZeroDivide(); });
    ASSERT_EQ(Boxes().size(), 1);
    // A 1 ms timer could tick about 50 times in this span; asking for more than 3 tolerates a slow
    // machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < until)
        QApplication::processEvents();
    EXPECT_GT(ticks, 3);
    CloseAll();
}

TEST(Guard, ABodyThatSucceedsShowsNothing)
{
    QWidget window;
    int runs = 0;
    Guarded(&window, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Boxes().isEmpty());
}
