// The run state behind Run and Stop/Continue, and the timer tick that walks the cursor.

#include "VelkariU.h"

#include "Announcer.h"
#include "MyImageU.h"
#include "SlopeWalk.h"

#include <QAccessible>

TViewBand TFormMain::Band() const
{
    return {FView.ViewLeft, FView.ViewRight, FView.ViewBottom, FView.ViewTop};
}

void TFormMain::SetFrameWait(TFrameWait wait)
{
    FrameWait = std::move(wait);
    if (Walk)
        Walk->SetFrameWait(FrameWait);
}

void TFormMain::ButtonBeginClick()
{
    if (!Graph)
        return;
    ApplyCoefficients();
    Narrator.Start(FCursor.CursorX);
    NarratorBehind = false;
    ButtonBegin->setEnabled(false);
    SetRunning(true);
    ButtonStop->setEnabled(true);
    AnimationStep(); // no erase pass before the first step
}

void TFormMain::ButtonStopClick()
{
    const bool resuming = ButtonStop->Tag() == Paused;
    SetRunning(resuming);
    ButtonStop->setEnabled(FCursor.CursorX < FView.ViewRight);
    GraphChanged(); // paused, continued or ended
    if (!ReaderListens())
        return;
    const double x = FCursor.CursorX;
    if (resuming)
        Narrate(Narrator.Continued(x, Uptime.elapsed()));
    else if (x >= FView.ViewRight)
        Narrate(Narrator.Ended(x, Uptime.elapsed()));
    else
        Narrate(Narrator.Paused(x, Uptime.elapsed()));
}

void TFormMain::SetRunning(bool running)
{
    ButtonStop->SetCaption(running ? QStringLiteral("停　止") : QStringLiteral("続　行"));
    ButtonStop->SetTag(running ? Running : Paused);
    if (running)
        Timer->start();
    else
        Timer->stop();
    ButtonBegin->setEnabled(!running);
}

void TFormMain::TimerTimer()
{
    if (!Graph || ReaderAsking())
        return;
    try {
        EraseMarks();
    } catch (...) {
        Pause();
        throw;
    }
    AnimationStep();
}

void TFormMain::AnimationStep()
{
    try {
        if (Walk->Step(FCursor, Band()) == TStepEnd::ReachedRight) {
            ButtonStopClick();
        } else {
            GraphChanged(); // the walk has come to rest
            if (ReaderListens())
                Narrate(Narrator.Rested(FCursor, FView.ViewTop + 1, FView.ViewRight, Uptime.elapsed()));
        }
    } catch (...) {
        Pause();
        throw;
    }
}

void TFormMain::EraseMarks()
{
    Walk->EraseMarks(FCursor);
}

// The narrator follows the walk only while an assistive technology is active; one that starts in
// the middle of a walk is told from where the cursor stands, not the whole way walked.
bool TFormMain::ReaderListens()
{
    if (!QAccessible::isActive()) {
        NarratorBehind = true;
        return false;
    }
    if (NarratorBehind) {
        Narrator.JoinAt(FCursor.PrevX);
        NarratorBehind = false;
    }
    return true;
}

// While a reader asks about the last announcement it is answered at once: each of its questions
// would otherwise wait for a whole step with its slide. A reader comes to ask within a few tens of
// milliseconds of the text, so the walk gives it 250 ms to begin, then waits while its questions go
// on (each within 250 ms of the last); none holds the walk longer than 2 s after the text.
bool TFormMain::ReaderAsking() const
{
    const qint64 announced = Announcer->SinceAnnounced(), asked = Announcer->SinceAsked();
    if (announced < 0 || announced >= 2000)
        return false;
    return asked < 0 ? announced < 250 : asked < 250;
}

// A failed step pauses the walk as a Stop click would, so the same error is not raised tick after tick.
void TFormMain::Pause()
{
    if (ButtonStop->Tag() == Running)
        ButtonStopClick();
}
