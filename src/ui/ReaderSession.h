#pragma once
// The walk's session with a screen reader: whether one runs (asked of the desktop, or of a test), the
// narrator that follows the walk and the announcer it speaks through, and how long the walk waits
// between steps for the voice. The window tells it the walk's moments; it never moves the walk.

#include "WalkNarrator.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>

struct TAnimationCursor;
class QObject;
class TAnnouncer;
class TScreenReaderWatch;

class TReaderSession {
public:
    // `owner` owns the desktop watch once it is made; `announcer` says the texts.
    TReaderSession(QObject *owner, TAnnouncer *announcer);

    // Whether a screen reader runs is asked of `check` instead of the desktop (tests).
    void SetScreenReaderCheck(std::function<bool()> check) { ScreenReaderCheck = std::move(check); }
    // While an assistive technology is active, asks ahead whether a screen reader runs, so that the
    // answer is there when the walk needs it.
    void AskAhead();

    // The walk starts at `origin`, the left edge of the view.
    void WalkStarts(double origin);
    // The cursor was put back at `origin` (the coefficients were applied).
    void WalkReset(double origin) { Narrator.Reset(origin); }
    // The walk came to rest where the cursor stands, walking across `view`; with `pressing`, while
    // the student is pressing a button of the walk.
    void Rested(const TAnimationCursor &c, const TViewBand &view, bool pressing);
    // A tick of the walk's timer, before the walk steps on or waits: what the last rest had to say as
    // routine is said now, unless the student is `pressing` a button of the walk.
    void Ticked(bool pressing);
    // The walk was paused, continued (`resuming`), or ended at the right edge of `view`.
    void Stopped(const TAnimationCursor &c, const TViewBand &view, bool resuming);

    // A screen reader runs and is still asking about the last announcement, or is still saying a key
    // moment: the walk waits for it between steps.
    bool Holds();
    // x as the decimal the narration names it by.
    double WalkX(double x) const { return Narrator.WalkX(x); }

private:
    // An assistive technology is active: the walk is narrated. One that starts in the middle of a walk
    // is told from where the cursor stood before its last advance, not the whole way walked.
    bool Listens(const TAnimationCursor &c);
    bool ScreenReaderRuns();
    // Says the text (nothing when it is empty); a key moment holds the walk while it is said.
    void Say(const QString &text);

    QObject *Owner;
    TAnnouncer *Announcer;
    TWalkNarrator Narrator;
    bool NarratorBehind = false; // rests went by while no assistive technology was active
    QElapsedTimer Uptime;        // the narrator's clock
    qint64 SayingUntil = -1;     // the key moment last said is being said until then (Uptime)
    QString Routine;             // what the last rest has to say as routine, said at the next tick
    TScreenReaderWatch *ScreenReader = nullptr;
    std::function<bool()> ScreenReaderCheck;
};
