// The local gateway as a program: serves the app on loopback until it is interrupted.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include <QCoreApplication>

#include "local_gateway/http_responder.h"
#include "local_gateway/local_gateway.h"
#include "local_gateway/services/upgrade_service.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

void usage() {
  std::cerr << "usage: local_gateway [--port N] [--http-port N] [--data DIR] [--user NAME] [--password TEXT]\n"
               "                     [--broker-password TEXT] [--offer-upgrade normal|forced]\n"
               "  --port      port on 127.0.0.1 (default 50082; 0 picks a free one)\n"
               "  --http-port port of the web responder (installer downloads; default 0, a free one)\n"
               "  --data      folder for the simulated data (default local_gateway_data)\n"
               "  --user      demo user name (default demo)\n"
               "  --password  demo user password (default demo123)\n"
               "  --broker-password  trading password of every simulated broker login (default trade123)\n"
               "  --offer-upgrade  offer a newer release to the app, optional (normal) or forced\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  // The web responder's thread runs an event loop, which needs the application object.
  QCoreApplication app(argc, argv);
  velkan::local_gateway::GatewayOptions options;
  options.dataDir = "local_gateway_data";
  using Offer = velkan::local_gateway::UpgradeOffer;
  Offer::Kind offer = Offer::Kind::None;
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
    } else if (arg == "--http-port" && value(&text)) {
      try {
        options.httpPort = std::stoi(text);
      } catch (...) {
        options.httpPort = -1;
      }
      if (options.httpPort < 0 || options.httpPort > 65535) {
        std::cerr << "invalid port: " << text << "\n";
        return 2;
      }
    } else if (arg == "--offer-upgrade" && value(&text)) {
      if (text == "normal") {
        offer = Offer::Kind::Normal;
      } else if (text == "forced") {
        offer = Offer::Kind::Forced;
      } else {
        std::cerr << "--offer-upgrade takes normal or forced\n";
        return 2;
      }
    } else if (arg == "--data" && value(&options.dataDir)) {
      // Without a folder nothing would be kept, and every change would still be answered as done.
      if (options.dataDir.empty()) {
        std::cerr << "--data takes a folder; the gateway keeps what users change in it\n";
        return 2;
      }
    } else if (arg == "--user" && value(&options.demoUser)) {
    } else if (arg == "--password" && value(&options.demoPassword)) {
    } else if (arg == "--broker-password" && value(&options.brokerPassword)) {
    } else {
      usage();
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }

  // Where a limit on the size of files is set (ulimit -f), a write past it raises SIGXFSZ, which
  // would end the gateway without a word: ignored, the write fails as on a full disk, and the
  // change is refused and said.
  std::signal(SIGXFSZ, SIG_IGN);
  velkan::local_gateway::LocalGateway gateway(options);
  std::string error;
  if (!gateway.start(&error)) {
    std::cerr << "local_gateway: " << error << "\n";
    return 1;
  }
  if (offer != Offer::Kind::None) {
    // Paced, so that the download's progress can be watched.
    gateway.service<velkan::local_gateway::UpgradeService>().offer(
        {.kind = offer, .chunks = std::vector<std::size_t>(32, 32 * 1024), .pace = std::chrono::milliseconds(150)});
  }
  std::cout << "local_gateway listening on " << gateway.endpoint() << ", web on " << gateway.http().url("/")
            << ", demo user " << options.demoUser << ", data in " << options.dataDir << std::endl;

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  gateway.stop();
  return 0;
}
