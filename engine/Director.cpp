/*
 * Records each trigger it receives, counting them and keeping the latest.
 */
#include "engine/Director.h"

void Director::trigger (int sound, int velocity, int sampleOffset) noexcept
{
    ++triggerCount;
    lastTrigger = { sound, velocity, sampleOffset };
}
