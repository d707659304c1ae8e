#pragma once

#include "collections/multimedia_timer.h"

namespace orbisk {

class CollectVeltraneBiaxial;

// The sampling timer's callback of the biaxial collection: each tick is one
// pass of the collection's run.
class CMMVeTimerCallback final : public CMultimediaTimerCallback
{
public:
    explicit CMMVeTimerCallback(CollectVeltraneBiaxial* collection) : m_Collection(collection) {}
    bool OnTick() override;

private:
    CollectVeltraneBiaxial* m_Collection;
};

} // namespace orbisk
