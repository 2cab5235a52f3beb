#include "Delay.h"

#include <chrono>

void Delay(int Milliseconds)
{
    // Monotonic: a change of the wall clock neither hangs the wait nor skips it.
    const auto target = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    while (std::chrono::steady_clock::now() < target) {}
}
