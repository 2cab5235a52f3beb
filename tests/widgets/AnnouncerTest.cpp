// The announcer as a reader meets it: each text is a notification of its own, named by that text, so
// that a reader that asks late about an earlier one still hears the earlier text; only questions about
// the last one are noted; a burst of texts is never joined into one.
#include "Announcer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

namespace {

struct Announcing : testing::Test {
    void SetUp() override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        GTEST_SKIP() << "Qt's own announcement event speaks; no notification is made";
#endif
        QAccessible::installFactory(AnnouncerAccessibleFactory);
    }

    QWidget window;
    TAnnouncer *announcer = new TAnnouncer(&window);
    QList<TAnnouncement *> notes() const
    {
        return announcer->findChildren<TAnnouncement *>();
    }
    static QAccessibleInterface *face(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }
};

TEST_F(Announcing, EachTextIsANotificationOfItsOwnNamedByIt)
{
    const QAccessibleInterface *bar = face(announcer);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);
    EXPECT_TRUE(notes().isEmpty());

    announcer->Announce(QStringLiteral("マイナス 2 で停止"));
    announcer->Announce(QStringLiteral("続けます"));
    ASSERT_EQ(notes().size(), 2);
    ASSERT_NE(face(notes()[0]), nullptr);
    EXPECT_EQ(face(notes()[0])->role(), QAccessible::Notification);
    // Asked late, the first still says its own text, not the one after it, and nothing is joined. Each
    // ends in a space, so that Orca adds no "." after it (said "ピリオド" by speech-dispatcher).
    EXPECT_EQ(face(notes()[0])->text(QAccessible::Name), QStringLiteral("マイナス 2 で停止 "));
    EXPECT_EQ(face(notes()[1])->text(QAccessible::Name), QStringLiteral("続けます "));
    EXPECT_EQ(announcer->Text(), QStringLiteral("続けます"));
}

TEST_F(Announcing, OnlyQuestionsAboutTheLastTextAreNoted)
{
    announcer->Announce(QStringLiteral("1 上り坂"));
    announcer->Announce(QStringLiteral("1点ゴ で極大"));
    EXPECT_EQ(announcer->SinceAsked(), -1);
    face(notes()[0])->text(QAccessible::Name); // a reader catching up on the first
    EXPECT_EQ(announcer->SinceAsked(), -1);
    face(notes()[1])->text(QAccessible::Name);
    EXPECT_GE(announcer->SinceAsked(), 0);
    EXPECT_GE(announcer->SinceAnnounced(), 0);
}

TEST_F(Announcing, NothingIsNotedBeforeTheFirstText)
{
    announcer->Announce(QString()); // nothing to say
    EXPECT_EQ(announcer->SinceAnnounced(), -1);
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(Announcing, OnlyTheLastFewNotificationsAreKept)
{
    for (int i = 0; i < TAnnouncer::KeptNotes + 5; ++i)
        announcer->Announce(QStringLiteral("%1 上り坂").arg(i));
    ASSERT_EQ(notes().size(), TAnnouncer::KeptNotes);
    EXPECT_EQ(face(notes().first())->text(QAccessible::Name), QStringLiteral("5 上り坂 "));
    EXPECT_EQ(face(notes().last())->text(QAccessible::Name),
              QStringLiteral("%1 上り坂 ").arg(TAnnouncer::KeptNotes + 4));
}

} // namespace
