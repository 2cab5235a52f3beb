#pragma once
// A plot surface whose control measures exactly w × h logical pixels: an owner without a bevel of
// that size, not shown.

#include "MyImageU.h"

#include <memory>

struct Surface {
    std::unique_ptr<TPanel> owner;
    TMyImage *image;
};

inline Surface MakeSurface(int w, int h)
{
    auto owner = std::make_unique<TPanel>(nullptr);
    owner->SetBevel(false);
    owner->resize(w, h);
    auto *image = new TMyImage(owner.get());
    return {std::move(owner), image};
}
