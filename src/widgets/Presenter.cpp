/*
 * Tries the Wayland presenter first and falls back to a plain Qt one, which turns each dirty
 * rectangle into the control's logical area before asking the widget to paint.
 */
#include "Presenter.h"

#include "ImageControl.h"

namespace {

// Every frame through Qt's repaint of the window.
class TQtRepaint final : public TPresenter {
public:
    explicit TQtRepaint(TImageControl &control)
        : Control(control)
    {
    }
    void ShowNow(const QRect &dirty) override { Control.repaint(Control.LogicalArea(dirty)); }
    // Unlike repaint, update only schedules the painting, and Qt merges several calls into one.
    void ShowLater(const QRect &dirty) override { Control.update(Control.LogicalArea(dirty)); }
    void Painted(const QRect &) override {}
    void Hidden() override {}

private:
    TImageControl &Control;
};

} // namespace

std::unique_ptr<TPresenter> TPresenter::For(TImageControl &control)
{
    if (std::unique_ptr<TPresenter> wayland = MakeWaylandPresenter(control))
        return wayland;
    return std::make_unique<TQtRepaint>(control);
}
