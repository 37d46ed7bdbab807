#pragma once

// Information about the device the program runs on.
class Device {
  public:
    // Collects the information once, at start-up after CommonFunc::initCommon.
    static void initInfo();

    // The major version of the operating system: the distribution's release ("12" of Debian 12),
    // else the kernel's; 0 when neither can be read.
    static int getMajorVersion();
};
