#pragma once
#include "gtk_label_fetch.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace kestrix::gtk {

enum class PrintOutcome { Printed, Cancelled };

// Prints the label with GTK's print operation: the system's print dialog over `parent`, its
// paper preset to the label's 4 × 6 in and no margins, so a label printer prints it edge to edge
// and larger paper carries it at its own size in the corner. With `to_file` set (test builds),
// no dialog: the same operation exports the label as PDF at that path (GTK's own export, which
// needs no printer backend). `done` hears the outcome once, from the main loop.
void print_label_file(GtkWindow* parent, LabelFile file, const std::string& job_name, const std::string& to_file,
                      std::function<void(Result<PrintOutcome>)> done);

} // namespace kestrix::gtk
