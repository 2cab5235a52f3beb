#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class TAnnouncerAccessible : public QAccessibleWidget {
public:
    explicit TAnnouncerAccessible(TAnnouncer *announcer)
        : QAccessibleWidget(announcer, QAccessible::StatusBar, QStringLiteral("歩みの知らせ"))
    {
    }
};

// Each question of a reader about the notification is noted, so that the window knows it is being
// read. The toolkit's own bridge asks too, for the role and the state, while it sends the signal; the
// announcer does not count those.
class TAnnouncementAccessible : public QAccessibleWidget {
public:
    explicit TAnnouncementAccessible(TAnnouncement *note)
        : QAccessibleWidget(note, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text text) const override
    {
        Announcer()->Asked();
        if (text == QAccessible::Name)
            return Announcer()->Text();
        return QAccessibleWidget::text(text);
    }
    QAccessible::State state() const override
    {
        Announcer()->Asked();
        return QAccessibleWidget::state();
    }
    QAccessible::Role role() const override
    {
        Announcer()->Asked();
        return QAccessibleWidget::role();
    }

private:
    TAnnouncer *Announcer() const { return static_cast<TAnnouncer *>(widget()->parentWidget()); }
};

} // namespace

TAnnouncer::TAnnouncer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0); // heard, not seen
    Note = new TAnnouncement(this);
    Note->setObjectName(QStringLiteral("Announcement"));
    Note->setGeometry(0, 0, 0, 0);
    Clock.start();
}

void TAnnouncer::Announce(const QString &text)
{
    if (text.isEmpty())
        return;
    // A reader asks for the name when it gets to the signal: a text that none has asked for yet would
    // be lost under this one, so both are said.
    const bool unheard = AnnouncedAt >= 0 && AskedAt < 0 && Clock.elapsed() - AnnouncedAt < 1000;
    FText = unheard ? FText + text : text;
    AnnouncedAt = Clock.elapsed();
    AskedAt = -1;
    if (!QAccessible::isActive())
        return;
    // Whatever the toolkit asks while it sends the signal is not a reader asking.
    Sending = true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(this, text);
    QAccessible::updateAccessibility(&event);
#else
    // Shown once more: Qt sends the "showing" state, the reader asks for the name and says it.
    QAccessibleEvent event(Note, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
#endif
    Sending = false;
}

qint64 TAnnouncer::SinceAnnounced() const
{
    return AnnouncedAt < 0 ? -1 : Clock.elapsed() - AnnouncedAt;
}

qint64 TAnnouncer::SinceAsked() const
{
    return AskedAt < 0 ? -1 : Clock.elapsed() - AskedAt;
}

void TAnnouncer::Asked()
{
    if (AnnouncedAt >= 0 && !Sending)
        AskedAt = Clock.elapsed();
}

QAccessibleInterface *AnnouncerAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TAnnouncer"))
        return new TAnnouncerAccessible(static_cast<TAnnouncer *>(object));
    if (className == QLatin1String("TAnnouncement"))
        return new TAnnouncementAccessible(static_cast<TAnnouncement *>(object));
    return nullptr;
}
