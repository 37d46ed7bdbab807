// The development server tests' bare wire client, built into this program for the server cases.
#include "tests/tools/devserver/TestClient.cpp"  // NOLINT(bugprone-suspicious-include)
