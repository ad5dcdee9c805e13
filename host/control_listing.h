// kvdhost template --list-controls: the controls of the dialog's current
// page as a person sees them, read from the widgets the toolkit layer made
// (each control's widget carries the control's name).
#pragma once
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace kvdhost {

// One line per visible control of the current page of the page control
// `pageControl` on the shown window: name, kind, caption, current value.
// Empty when no such page control is shown.
std::string ListPageControls(const std::string& pageControl);

// Watches, while a dialog runs, for the moment `ready()` says the page is set
// up, and then lists it once. The dialog's event processing (after each
// script action) gives it its turns.
class ControlLister : public QObject {
public:
    ControlLister(std::string pageControl, std::function<bool()> ready);
    const std::string& Listing() const { return listing_; }
    bool Done() const { return done_; }

private:
    void Look();

    std::string pageControl_;
    std::function<bool()> ready_;
    QTimer timer_;
    std::string listing_;
    bool done_ = false;
};

}  // namespace kvdhost
