/*
 * Stands in for the device-management agent on a desktop. Every public action is logged by name in
 * calls_. start answers from the agent state, and installAgent and loginAgent pass the agent's
 * URLs to the application object. checkAgent, officeLogin and officeLogout go through report,
 * which posts the job's outcome to the delegate on the main run loop. reset clears the delegate,
 * server address, state, outcomes and call log.
 */
#include "frameworks/devicemanagement/DeviceManagementClient.h"

#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"

// The shared_ptr is allocated once and never deleted, so the returned reference stays valid even
// during static destruction at exit.
const std::shared_ptr<DeviceManagementClient>& DeviceManagementClient::shared() {
    static auto* client =
        new std::shared_ptr<DeviceManagementClient>(std::make_shared<DeviceManagementClient>());
    return *client;
}

// An unset or empty variable reads as ready, and so does an unrecognised value, after a log line.
// It runs only when a client is constructed, through state_'s initializer; reset sets ready
// without reading the environment again.
DeviceManagementClient::AgentState DeviceManagementClient::stateFromEnvironment() {
    const char* value = std::getenv("KAVRO_MDM_AGENT");
    if (!value || !*value)
        return AgentState::ready;
    std::string text(value);
    if (text == "missing")
        return AgentState::missing;
    if (text == "signed-out")
        return AgentState::signedOut;
    if (text != "ready")
        ui::log("devicemanagement: KAVRO_MDM_AGENT must be ready, missing or signed-out; ignored");
    return AgentState::ready;
}

int DeviceManagementClient::start(const std::optional<std::string>&) {
    calls_.push_back("start");
    switch (state_) {
        case AgentState::ready:
            return startReady;
        case AgentState::missing:
            return startInstallAgent;
        case AgentState::signedOut:
            return startAgentSignIn;
    }
    return startReady;
}

void DeviceManagementClient::checkAgent(const std::string&) {
    calls_.push_back("checkAgent");
    report(deviceManagementCheckAgent);
}

void DeviceManagementClient::installAgent() {
    calls_.push_back("installAgent");
    ui::Application::shared()->openURL(installURL);
}

void DeviceManagementClient::loginAgent() {
    calls_.push_back("loginAgent");
    ui::Application::shared()->openURL(signInURL);
}

void DeviceManagementClient::officeLogin() {
    calls_.push_back("officeLogin");
    report(deviceManagementOfficeLogin);
}

void DeviceManagementClient::officeLogout() {
    calls_.push_back("officeLogout");
    report(deviceManagementOfficeLogout);
}

void DeviceManagementClient::setJobOutcome(int job, bool success, int resultCode) {
    outcomes_[job] = {success, resultCode};
}

void DeviceManagementClient::reset() {
    delegate_.reset();
    serverAddress_.clear();
    state_ = AgentState::ready;
    outcomes_.clear();
    calls_.clear();
}

void DeviceManagementClient::report(int job) {
    Outcome outcome;
    // An outcome set for the job wins. Otherwise the job succeeds with code 0, except checkAgent
    // while signed out, which succeeds with startAgentSignIn (9) as its code.
    if (auto found = outcomes_.find(job); found != outcomes_.end())
        outcome = found->second;
    else if (job == deviceManagementCheckAgent && state_ == AgentState::signedOut)
        outcome.resultCode = startAgentSignIn;
    // Only a weak reference goes into the task, so a delegate released before the main loop runs
    // it gets no callback. The callback always comes after report has returned.
    std::weak_ptr<DeviceManagementClientDelegate> delegate = delegate_;
    ui::RunLoop::main().async([delegate, job, outcome] {
        auto target = delegate.lock();
        if (!target)
            return;
        ui::Dictionary result{{"resultCode", ui::Value(std::int32_t(outcome.resultCode))}};
        if (outcome.success)
            target->onDeviceManagementSuccess(job, result);
        else
            target->onDeviceManagementFailure(job, result);
    });
}
