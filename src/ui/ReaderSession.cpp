#include "ReaderSession.h"

#include "AnimationCursor.h"
#include "Announcer.h"
#include "ReaderTiming.h"
#include "ScreenReader.h"

#include <QAccessible>

#include <algorithm>
#include <utility>

TReaderSession::TReaderSession(QObject *owner, TAnnouncer *announcer)
    : Owner(owner)
    , Announcer(announcer)
{
    Uptime.start();
}

void TReaderSession::AskAhead()
{
    if (QAccessible::isActive())
        ScreenReaderRuns();
}

void TReaderSession::WalkStarts(double origin)
{
    AskAhead();
    Narrator.Start(origin);
    NarratorBehind = false;
}

// A key moment is said at once; routine waits for the next tick, after the input that came during the
// step (a slide takes 0.39 s and reads none): a press of a button meanwhile, which the reader has
// already stopped speaking for, leaves it out.
void TReaderSession::Rested(const TAnimationCursor &c, const TViewBand &view, bool pressing)
{
    if (!Listens(c))
        return;
    const QString text = Narrator.Rested(c.CursorX, view, Uptime.elapsed(), pressing);
    if (Narrator.LastWasKey())
        Say(text);
    else
        Routine = text;
}

void TReaderSession::Ticked(bool pressing)
{
    const QString text = std::exchange(Routine, QString());
    if (!pressing)
        Say(text);
}

void TReaderSession::Stopped(const TAnimationCursor &c, const TViewBand &view, bool resuming)
{
    Routine.clear(); // what the student's press says comes first
    if (!Listens(c))
        return;
    const double x = c.CursorX;
    if (resuming)
        Say(Narrator.Continued(x, Uptime.elapsed()));
    else if (x >= view.ViewRight)
        Say(Narrator.Ended(x, Uptime.elapsed()));
    else
        Say(Narrator.Paused(x, Uptime.elapsed()));
}

bool TReaderSession::Listens(const TAnimationCursor &c)
{
    if (!QAccessible::isActive()) {
        NarratorBehind = true;
        return false;
    }
    ScreenReaderRuns(); // asked ahead, so that the answer is there when the walk needs it
    if (NarratorBehind) {
        Narrator.JoinAt(c.PrevX);
        NarratorBehind = false;
    }
    return true;
}

// Only a screen reader holds the walk: with none running (accessibility merely on, or a client that
// only reads) the walk keeps its pace whatever is asked.
bool TReaderSession::Holds()
{
    if (!QAccessible::isActive() || !ScreenReaderRuns())
        return false;
    return WalkWaitsForReader({Announcer->SinceAnnounced(), Announcer->SinceAsked(), SayingUntil - Uptime.elapsed()});
}

bool TReaderSession::ScreenReaderRuns()
{
    if (ScreenReaderCheck)
        return ScreenReaderCheck();
    if (!ScreenReader)
        ScreenReader = new TScreenReaderWatch(Owner);
    return ScreenReader->Runs();
}

// A key moment is said in full before the walk goes on, while a screen reader runs (Holds): until the
// voice is estimated to have said it, after whatever it was still saying, never more than
// MaxSayingHoldMs.
void TReaderSession::Say(const QString &text)
{
    if (text.isEmpty())
        return;
    Announcer->Announce(text);
    if (Narrator.LastWasKey())
        SayingUntil = std::min(Narrator.VoiceFreeAt(), Uptime.elapsed() + MaxSayingHoldMs);
}
