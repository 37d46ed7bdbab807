#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// The job a client callback reports on.
enum DeviceManagementJob : int {
    deviceManagementCheckAgent = 0,
    deviceManagementOfficeLogin = 2,
    deviceManagementOfficeLogout = 3
};

// The client's answers. The result always holds "resultCode" (an integer).
class DeviceManagementClientDelegate {
  public:
    virtual ~DeviceManagementClientDelegate() = default;
    virtual void onDeviceManagementSuccess(int job, const ui::Dictionary& result) = 0;
    virtual void onDeviceManagementFailure(int job, const ui::Dictionary& result) = 0;
};

// The device-management agent's client. On the desktop there is no agent application: the client
// answers from an agent state (the environment's KAVRO_MDM_AGENT: "ready", "missing" or
// "signed-out"; ready when unset) and sends the user to the agent through its URL scheme, which the
// application object routes like any other URL. Callbacks arrive on the main queue. Main thread only.
class DeviceManagementClient {
  public:
    // Start codes.
    static constexpr int startReady = 0;
    static constexpr int startInstallAgent = 7;
    static constexpr int startAgentSignIn = 9;
    // The agent's own URLs.
    static constexpr const char* installURL = "zeveru://install";
    static constexpr const char* signInURL = "zeveru://login";

    enum class AgentState { ready, missing, signedOut };

    static const std::shared_ptr<DeviceManagementClient>& shared();

    void setDelegate(std::weak_ptr<DeviceManagementClientDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<DeviceManagementClientDelegate> delegate() const { return delegate_.lock(); }
    void setServerAddress(std::string address) { serverAddress_ = std::move(address); }
    const std::string& serverAddress() const { return serverAddress_; }

    // The start code for the agent's state; the shared data is what the agent left for the
    // messenger (none when it left nothing).
    int start(const std::optional<std::string>& sharedData);
    // Reports with job 0.
    void checkAgent(const std::string& serverAddress);
    void installAgent();
    void loginAgent();
    // Report with jobs 2 and 3.
    void officeLogin();
    void officeLogout();

    AgentState agentState() const { return state_; }
    void setAgentState(AgentState state) { state_ = state; }
    // How a job ends: success or failure, with its result code (default: success, 0).
    void setJobOutcome(int job, bool success, int resultCode);
    // The calls made, by name ("start", "checkAgent", "installAgent", "loginAgent", "officeLogin",
    // "officeLogout"), oldest first.
    const std::vector<std::string>& calls() const { return calls_; }
    // Tests: no delegate, a ready agent, default outcomes, no calls recorded.
    void reset();

  private:
    struct Outcome {
        bool success = true;
        int resultCode = 0;
    };
    void report(int job);
    static AgentState stateFromEnvironment();

    std::weak_ptr<DeviceManagementClientDelegate> delegate_;
    std::string serverAddress_;
    AgentState state_ = stateFromEnvironment();
    std::map<int, Outcome> outcomes_;
    std::vector<std::string> calls_;
};
