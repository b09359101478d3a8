#pragma once
// The services of the local gateway, one line each. X(Name) stands for the factory
// makeNameService that services/<name>_service.cpp defines; a new simulation adds its file and
// its line here, nothing else. Two services answering the same command is a mistake that the
// gateway reports when it is built.

#include <memory>
#include <vector>

#include "local_gateway/service.h"

#define VELKAN_LOCAL_GATEWAY_SERVICES(X) \
  X(Account)                             \
  X(Chart)                               \
  X(InstrumentDetail)                    \
  X(Market)                              \
  X(OptionBoard)                         \
  X(PredictScore)                        \
  X(Push)                                \
  X(QGate)                               \
  X(Recommend)                           \
  X(TradeReport)                         \
  X(Upgrade)                             \
  X(Upload)                              \
  X(TradingAdmin)                        \
  X(Order)                               \
  X(OrderEntry)                          \
  X(Relay)                               \
  X(Simulator)                           \
  X(Strategy)                            \
  X(Share)                               \
  X(Template)

namespace velkan::local_gateway {

#define VELKAN_DECLARE_SERVICE_FACTORY(Name) std::unique_ptr<Service> make##Name##Service(const ServiceSetup& setup);
VELKAN_LOCAL_GATEWAY_SERVICES(VELKAN_DECLARE_SERVICE_FACTORY)
#undef VELKAN_DECLARE_SERVICE_FACTORY

// Every service above, built once per gateway.
std::vector<std::unique_ptr<Service>> makeServices(const ServiceSetup& setup);

}  // namespace velkan::local_gateway
