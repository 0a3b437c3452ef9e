// What the machine offers a network game: its IPv4 network devices (a host may listen on one of
// them alone) and its name. Games travel over UDP/IP only; there is no modem.
#pragma once

#include <string>
#include <vector>

namespace w9 {

struct NetDevice {
    // The device's system name, as "eth0".
    std::string Name;
    // Its dotted IPv4 address, where a host listens when the device is chosen.
    std::string Address;
};

// The devices that are up, in the system's order; the loop-back device is left out.
std::vector<NetDevice> ListNetDevices();
// The machine's name; empty when the system does not tell it.
std::string MachineName();

}  // namespace w9
