#pragma once

namespace eng {
class Component;
}

/// The toolkit's persistent routine manager: an object kept across scene loads with one slot
/// component per running routine, so that stopping a routine ends the routines it waits on too.
class MRoutineManager {
public:
    static eng::Component* NewSlot();
    static void FreeSlot(eng::Component* slot);
};
