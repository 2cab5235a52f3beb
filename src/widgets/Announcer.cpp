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
        Noted();
        if (text == QAccessible::Name)
            return Note()->Text();
        return QAccessibleWidget::text(text);
    }
    QAccessible::State state() const override
    {
        Noted();
        return QAccessibleWidget::state();
    }
    QAccessible::Role role() const override
    {
        Noted();
        return QAccessibleWidget::role();
    }

private:
    const TAnnouncement *Note() const { return static_cast<const TAnnouncement *>(widget()); }
    void Noted() const
    {
        if (auto *announcer = qobject_cast<TAnnouncer *>(widget()->parentWidget()))
            announcer->Asked(Note());
    }
};

} // namespace

TAnnouncer::TAnnouncer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0); // heard, not seen
    Clock.start();
}

TAnnouncement::TAnnouncement(const QString &text, QWidget *parent)
    : QWidget(parent)
    , FText(text)
{
    setObjectName(QStringLiteral("Announcement"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
}

void TAnnouncer::Announce(const QString &text)
{
    if (text.isEmpty())
        return;
    FText = text;
    // Orca ends a text that ends in a letter with a ".", which speech-dispatcher's symbol table then
    // says as a word ("ピリオド"): a space after the text keeps it off, and the voice says nothing of it.
    const QString said = text + QLatin1Char(' ');
    AnnouncedAt = Clock.elapsed();
    AskedAt = -1;
    // Whatever the toolkit asks while it sends the signals is not a reader asking.
    Sending = true;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (QAccessible::isActive()) {
        QAccessibleAnnouncementEvent event(this, said);
        QAccessible::updateAccessibility(&event);
    }
#else
    // Shown: Qt sends the "showing" state (only while an assistive technology is active), the reader
    // asks for the name and says it.
    auto *note = new TAnnouncement(said, this);
    Notes.append(note);
    note->show();
    while (Notes.size() > KeptNotes)
        delete Notes.takeFirst();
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

void TAnnouncer::Asked(const TAnnouncement *note)
{
    if (!Sending && !Notes.isEmpty() && note == Notes.last())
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
