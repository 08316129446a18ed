#pragma once
// The one adapter of the process, chosen by the login's platform type and server mode.
//
// Callers hold the returned pointer for the length of their use: DestroyZorObject only
// drops the factory's reference, so a parser still running on a message thread keeps the
// adapter it started with alive until it returns.

#include <memory>

namespace Qarvel {

class CZorObject;

enum class EZorGeneration { A, B, C };

// Type 3 is served like type 2; type 1 speaks generation A unless the server mode is set.
EZorGeneration ChooseZorGeneration(int platformType, bool serverMode);

// A new adapter of that generation, apart from the process's one (no platform type
// chooses generation C; its adapter is made this way).
std::shared_ptr<CZorObject> MakeZorObject(EZorGeneration generation);

// Creates the adapter on first use.
std::shared_ptr<CZorObject> GetZorObject();
void DestroyZorObject();

// Observers that stay with the adapter across rebuilds (a change of server mode): each is
// added to the current adapter, if there is one, and to every adapter built later.
class CZorManagerObserver;
void AddLastingZorObserver(CZorManagerObserver* observer);
void RemoveLastingZorObserver(CZorManagerObserver* observer);

} // namespace Qarvel
