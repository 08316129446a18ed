// Keeps the client's logic library non-empty while its folders fill up.
namespace Qarvel {
const char* CoreVersion() { return "1.0.0"; }
}
