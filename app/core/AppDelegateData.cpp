// The application delegate's hold on the chat data model's push listeners.

#include "core/AppDelegate.h"
#include "core/DataManager.h"
#include "core/TcpChannel.h"

void AppDelegate::makeDataManager() {
    dataManager = std::make_shared<DataManager>();
}

void AppDelegate::registerDataListeners() {
    if (dataManager)
        dataManager->registerTcpListeners();
}

void AppDelegate::dropDataListeners() {
    if (!dataManager)
        return;
    TcpChannel::current().resetTcpRequestWithReceiver(dataManager.get());
    dataManager->isRegistered = false;
}
