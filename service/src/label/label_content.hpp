#pragma once
// What a parcel label carries, gathered from the RMA, its return and the service's settings.
#include <string>
#include <vector>

#include "domain/clock.hpp"

namespace kestrix::label {

struct LabelContent {
  std::string rma_number;
  Millis return_by = 0;  // the RMA's expiry
  std::string order_id;
  std::string customer_name;
  std::string instructions;  // the RMA's own, empty when it has none
  std::vector<std::string> return_address;  // empty: the label leaves the address out
};

}  // namespace kestrix::label
