// The wire client of the server's own tests, for a colleague who writes from elsewhere.
#include "tests/tools/devserver/TestClient.cpp"  // NOLINT(bugprone-suspicious-include)
