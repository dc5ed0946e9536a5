/*
 * Turns a button press into one tag call on a live listener.
 */
#include "scenes/csTutoAdvice.h"

void csTutoAdvice::ButtonAction() {
    auto* listener = mListener.get();
    if (!listener) return;
    const csInfoMap info{{"RESULT", "0"}};
    listener->Listener("AdviceEnd", &info);
}
