// The announcer as a reader meets it: the notification's name is the last text, a reader's question
// is noted, and a text none has asked for is said together with the next one instead of lost.
#include "Announcer.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

namespace {

struct Announcing : testing::Test {
    void SetUp() override { QAccessible::installFactory(AnnouncerAccessibleFactory); }

    QWidget window;
    TAnnouncer *announcer = new TAnnouncer(&window);
    QAccessibleInterface *note() const
    {
        return QAccessible::queryAccessibleInterface(announcer->findChild<QWidget *>(QStringLiteral("Announcement")));
    }
};

TEST_F(Announcing, TheNotificationIsNamedByTheLastText)
{
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->role(), QAccessible::Notification);
    const QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::StatusBar);

    announcer->Announce(QStringLiteral("x = 1 から続けます。"));
    EXPECT_EQ(announcer->SinceAsked(), -1);
    EXPECT_EQ(note()->text(QAccessible::Name), QStringLiteral("x = 1 から続けます。"));
    EXPECT_GE(announcer->SinceAsked(), 0);
    EXPECT_GE(announcer->SinceAnnounced(), 0);
}

TEST_F(Announcing, ATextNoneHasAskedForIsSaidWithTheNext)
{
    announcer->Announce(QStringLiteral("一時停止しました。"));
    announcer->Announce(QStringLiteral("続けます。"));
    EXPECT_EQ(note()->text(QAccessible::Name), QStringLiteral("一時停止しました。続けます。"));
    announcer->Announce(QStringLiteral("終わりました。")); // the last one was asked for
    EXPECT_EQ(note()->text(QAccessible::Name), QStringLiteral("終わりました。"));
    EXPECT_EQ(announcer->Text(), QStringLiteral("終わりました。"));
}

TEST_F(Announcing, NothingIsNotedBeforeTheFirstText)
{
    note()->text(QAccessible::Name);
    EXPECT_EQ(announcer->SinceAsked(), -1);
    announcer->Announce(QString()); // nothing to say
    EXPECT_EQ(announcer->SinceAnnounced(), -1);
}

} // namespace
