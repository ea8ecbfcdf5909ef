#include "commands/commands.h"

namespace kerumo {
SettingsInput LoadSettingsInput(const Settings&) { return {}; }
bool CheckAndStoreSettings(Session&, const SettingsInput&, SettingsRefusal*) { return false; }
}  // namespace kerumo
