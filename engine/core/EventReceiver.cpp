/*
 * Supplies the base receiver's defaults: a handler and routing that take nothing, and deliver,
 * which orders handler and relatives by mode and screens out unwanted second clicks.
 */
#include "engine/core/EventReceiver.h"
#include "engine/core/Event.h"

namespace engine {

bool EventReceiver::handleEvent(Event*) {
    return false;
}

bool EventReceiver::routeToParent(int32_t, Event*) {
    return false;
}

bool EventReceiver::routeToChildren(int32_t, Event*) {
    return false;
}

bool EventReceiver::handlesNow(const Event* event) const {
    // A null or non-mouse event always passes; a mouse event passes unless it is a second click
    // this receiver does not take.
    if (!event || !event->isOfType(EventId::MouseEvent)) return true;
    return !static_cast<const MouseEvent*>(event)->isSecondClick() || takesSecondClicks();
}

bool EventReceiver::deliver(int32_t mode, Event* event) {
    // When the handler is skipped, keepsSecondClick answers in its place, so true still stops
    // further routing.
    const auto handle = [this, event] { return handlesNow(event) ? handleEvent(event) : keepsSecondClick(event); };
    switch (mode) {
    case DeliveryMode::HandleOnly:
        return handle();
    case DeliveryMode::HandleThenChildren:
        // Short-circuiting stops at the first true: in mode 1, a handled event never reaches the
        // children.
        return handle() || routeToChildren(mode, event);
    case DeliveryMode::ChildrenThenHandle:
        return routeToChildren(mode, event) || handle();
    case DeliveryMode::HandleThenParent:
        return handle() || routeToParent(mode, event);
    case DeliveryMode::ParentThenHandle:
        return routeToParent(mode, event) || handle();
    default:
        return false;
    }
}

void EventReceiver::removeFirst(array<EventReceiver*>& listeners, EventReceiver* listener) {
    for (irr::u32 i = 0; i < listeners.size(); ++i) {
        // Returning right after erase removes only the first match.
        if (listeners[i] == listener) {
            listeners.erase(i);
            return;
        }
    }
}

}  // namespace engine
