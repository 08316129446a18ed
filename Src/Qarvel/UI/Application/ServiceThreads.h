#pragma once
// The end of every way out of the client: the threads that bring work in (the server
// connections, the broker) stop, then those that carry it out (the pool, the web-service
// calls, the file transfers, the notification loop), the cameras last. Called once the
// windows, the login and the loader have stopped theirs; the static objects these threads
// use are destroyed only after it.

namespace Qarvel {

void StopServiceThreads();

} // namespace Qarvel
