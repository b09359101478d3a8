// The local gateway as a program: serves the app on loopback until it is interrupted.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "local_gateway/local_gateway.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void usage() {
  std::cerr << "usage: local_gateway [--port N] [--data DIR] [--user NAME] [--password TEXT]\n"
               "                     [--broker-password TEXT]\n"
               "  --port      port on 127.0.0.1 (default 50082; 0 picks a free one)\n"
               "  --data      folder for the simulated data (default local_gateway_data)\n"
               "  --user      demo user name (default demo)\n"
               "  --password  demo user password (default demo123)\n"
               "  --broker-password  trading password of every simulated broker login (default trade123)\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  velkan::local_gateway::GatewayOptions options;
  options.dataDir = "local_gateway_data";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--port" && value(&text)) {
      try {
        options.port = std::stoi(text);
      } catch (...) {
        options.port = -1;
      }
      if (options.port < 0 || options.port > 65535) {
        std::cerr << "invalid port: " << text << "\n";
        return 2;
      }
    } else if (arg == "--data" && value(&options.dataDir)) {
    } else if (arg == "--user" && value(&options.demoUser)) {
    } else if (arg == "--password" && value(&options.demoPassword)) {
    } else if (arg == "--broker-password" && value(&options.brokerPassword)) {
    } else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  velkan::local_gateway::LocalGateway gateway(options);
  std::string error;
  if (!gateway.start(&error)) {
    std::cerr << "local_gateway: " << error << "\n";
    return 1;
  }
  std::cout << "local_gateway listening on " << gateway.endpoint() << ", demo user "
            << options.demoUser << ", data in " << options.dataDir << std::endl;

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  gateway.stop();
  return 0;
}
