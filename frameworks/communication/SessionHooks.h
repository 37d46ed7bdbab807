#pragma once

// Calls between LoginManager and the session inside the framework; not for the application.
namespace communication_detail {

// Tells the server that the signed-in user leaves, when the session is up (no answer awaited).
void sendLogout();

}  // namespace communication_detail
