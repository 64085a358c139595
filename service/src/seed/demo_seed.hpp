#pragma once
#include "domain/clock.hpp"
#include "domain/workflow.hpp"
#include "store/store.hpp"

namespace kestrix {

// Fills an empty store with `count` returns spread over the 90 days before `now`, each taken
// through the real workflow actions at plausible moments, so that every record is consistent.
// The returns follow `policy` as the service's own would: RMAs last its days, and returns priced
// above its review amount get their RMA from a person. Returns how many were made (0 when the
// store already holds returns).
int seed_demo(Store& store, int count, Millis now, const Policy& policy = {});

}  // namespace kestrix
