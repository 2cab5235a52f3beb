#pragma once

// Returns once the given number of milliseconds has passed on a monotonic clock. It processes no
// messages and does not sleep, so a slide frame is held for exactly its time.
void Delay(int Milliseconds);
