#include "engine/Engine.h"

int main() {
    eng::Engine engine;
    engine.step(1.0f / 60.0f);
    return 0;
}
