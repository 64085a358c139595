/*
 * Entry point. The exit code is whatever `kestrix::run` returns.
 */
#include "kestrix/run.hpp"

int main() { return kestrix::run(); }
