#pragma once
// Where adapters hand their request documents: the connection manager's control send.
// Tests replace it to watch the documents or make sends fail.

#include <functional>
#include <string>

namespace Qarvel {

using ZorSendFunction = std::function<int(std::string& doc, const std::string& address, int ctrlPort)>;

// An empty function restores the connection manager.
void SetZorSendFunction(ZorSendFunction send);
int ZorSendControlMsg(std::string& doc, const std::string& address, int ctrlPort);

} // namespace Qarvel
