/*
 * Makes a child event filter of the window that runs the work on each Show and WindowActivate
 * event; as the window's child it is deleted with it, which ends the calls.
 */
#include "forms/OnActivation.h"

#include <QEvent>
#include <QWidget>

namespace forms {

namespace {
class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* window, std::function<void()> work) : QObject(window), m_work(std::move(work)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
            m_work();
        // Returning false lets the window still get the event.
        return false;
    }

private:
    std::function<void()> m_work;
};
} // namespace

void onActivation(QWidget* window, std::function<void()> work) {
    new ActivationWatch(window, std::move(work));
}

} // namespace forms
