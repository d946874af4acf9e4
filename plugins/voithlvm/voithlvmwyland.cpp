#include "voithlvmwyland.h"

namespace tarl {

VoithLvmWyland::~VoithLvmWyland() = default;

void VoithLvmWyland::InitZoneArrays()
{
    // Setpoints and commands start empty for every system; the stored settings fill them next.
    FillZoneArray(setPosition, nbrZones, 0.0);
    FillZoneArray(setWritePosition, nbrZones, 0.0);
    FillZoneArray(setCommand, nbrZones, int(CommandNone));
}

} // namespace tarl
