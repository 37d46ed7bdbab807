// The wire client of the server's own tests, for a second person signed in beside the application.
#include "../../tools/devserver/TestClient.cpp"
