/*
 * Prints or exports a PDF label through GTK's print operation. print_label_file opens the file
 * with Poppler and rejects one that cannot be read or has no page. It then builds a heap Job that
 * owns the file, the document, the callback and the operation, and sets up 4 × 6 in paper with
 * zero margins. The "draw-page" handler renders each page through Poppler, and the "done" handler
 * reports the outcome and frees the Job from an idle callback. When the run ends without "done"
 * having fired, print_label_file reports and frees the Job itself.
 */
#include "gtk_pdf_print.hpp"

#include <poppler.h>

#include <optional>

namespace kestrix::gtk {
namespace {

// The label's page, 4 × 6 in.
constexpr double label_width_points = 288, label_height_points = 432;

// Shared by both signal handlers through their user data; the operation is referenced here, so the
// Job's deletion is what lets go of it.
struct Job {
    std::optional<LabelFile> file;
    g_object_ptr<PopplerDocument> document;
    std::function<void(Result<PrintOutcome>)> done;
    g_object_ptr<GtkPrintOperation> operation; // alive for as long as the job
    bool reported = false;

    // `reported` guarantees that `done` is called at most once, whichever path finishes first. An
    // error becomes Error, a cancel becomes Cancelled, and every other result becomes Printed.
    void report(GtkPrintOperationResult result, const GError* error) {
        if (reported) return;
        reported = true;
        if (result == GTK_PRINT_OPERATION_RESULT_ERROR)
            done(Error{std::string("Printing failed: ") + (error ? error->message : "the printer gave no reason")});
        else
            done(result == GTK_PRINT_OPERATION_RESULT_CANCEL ? PrintOutcome::Cancelled : PrintOutcome::Printed);
    }
};

void on_draw_page(GtkPrintOperation*, GtkPrintContext* context, gint number, gpointer data) {
    auto& job = *static_cast<Job*>(data);
    // GTK's page numbers start at 0, as do Poppler's indexes. n_pages is the document's count, so
    // a 3-page PDF asks for pages 0, 1 and 2.
    auto page = adopt(poppler_document_get_page(job.document.get(), number));
    if (page) poppler_page_render_for_printing(page.get(), gtk_print_context_get_cairo_context(context));
}

// Emitted once the job is handed over, whether the run was asynchronous or not; the job is let
// go once the operation has returned from its own signal.
void on_done(GtkPrintOperation* operation, GtkPrintOperationResult result, gpointer data) {
    auto* job = static_cast<Job*>(data);
    GError* error = nullptr;
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR) gtk_print_operation_get_error(operation, &error);
    job->report(result, error);
    // Deletion waits for an idle callback: the Job holds the operation's reference, and freeing it
    // now would drop the operation while it is still emitting "done".
    g_signal_handlers_disconnect_by_data(operation, job);
    g_idle_add_once([](gpointer j) { delete static_cast<Job*>(j); }, job);
}

// 288 × 432 points is 4 × 6 in at 72 points per inch.
g_object_ptr<GtkPageSetup> label_page_setup() {
    auto setup = adopt(gtk_page_setup_new());
    GtkPaperSize* paper =
        gtk_paper_size_new_custom("kestrix-label", "Label 4 × 6 in", label_width_points, label_height_points, GTK_UNIT_POINTS);
    gtk_page_setup_set_paper_size(setup.get(), paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup.get(), 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup.get(), 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup.get(), 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup.get(), 0, GTK_UNIT_POINTS);
    return setup;
}

} // namespace

void print_label_file(GtkWindow* parent, LabelFile file, const std::string& job_name, const std::string& to_file,
                      std::function<void(Result<PrintOutcome>)> done) {
    // Poppler opens by URI, so the local path is converted first.
    g_memory_ptr<char> uri(g_filename_to_uri(file.path().c_str(), nullptr, nullptr));
    GError* raw = nullptr;
    auto document = adopt(poppler_document_new_from_file(uri.get(), nullptr, &raw));
    g_error_ptr error(raw);
    // An unreadable file or a zero-page document is reported straight away, before any Job or
    // operation exists.
    if (!document || poppler_document_get_n_pages(document.get()) < 1) {
        done(Error{std::string("The service's label could not be read: ") + (error ? error->message : "it has no page")});
        return;
    }
    const int pages = poppler_document_get_n_pages(document.get());
    auto* job = new Job{std::move(file), std::move(document), std::move(done), adopt(gtk_print_operation_new())};
    GtkPrintOperation* operation = job->operation.get();
    gtk_print_operation_set_job_name(operation, job_name.c_str());
    gtk_print_operation_set_n_pages(operation, pages);
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    // Points and full-page drawing put the page origin at the paper's corner, in the same unit
    // that PDF pages use.
    gtk_print_operation_set_use_full_page(operation, TRUE);
    auto setup = label_page_setup();
    gtk_print_operation_set_default_page_setup(operation, setup.get());
    // With async allowed, run may return IN_PROGRESS while the dialog stays open; "done" then
    // delivers the outcome later.
    gtk_print_operation_set_allow_async(operation, TRUE);
    if (!to_file.empty()) gtk_print_operation_set_export_filename(operation, to_file.c_str());
    g_signal_connect(operation, "draw-page", G_CALLBACK(on_draw_page), job);
    g_signal_connect(operation, "done", G_CALLBACK(on_done), job);

    const auto action = to_file.empty() ? GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG : GTK_PRINT_OPERATION_ACTION_EXPORT;
    raw = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(operation, action, parent, &raw);
    g_error_ptr run_error(raw);
    // Still running: "done" reports. Ended without "done" (refused before it began): report here.
    if (result == GTK_PRINT_OPERATION_RESULT_IN_PROGRESS || job->reported) return;
    // No signal is being emitted at this point, so the Job can be freed directly once its handlers
    // are cut off.
    g_signal_handlers_disconnect_by_data(operation, job);
    job->report(result, run_error.get());
    delete job;
}

} // namespace kestrix::gtk
