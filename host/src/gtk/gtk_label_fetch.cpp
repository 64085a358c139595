/*
 * Downloads a label PDF through a hidden, script-free web view on the desk's shared web context,
 * into a new temporary folder of its own. A heap Fetch is the user data of every signal involved.
 * Navigation policy keeps the view on the exact URL, and the response policy turns a 200 PDF
 * answer into a download. The context's download-started signal hands that download to the fetch,
 * and its finished or failed signal ends the fetch. Load failures, TLS failures and refused
 * answers end it too. finish calls done once, removes the handlers and deletes the Fetch when the
 * loop is idle. On success the folder passes to LabelFile; otherwise the destructor removes it.
 */
#include "gtk_label_fetch.hpp"

#include "gtk_desk_certificate.hpp"
#include "kestrix/label_request.hpp"

#include <glib/gstdio.h>

#include <utility>

namespace kestrix::gtk {
namespace {

// An empty folder means none was made or it was handed over, so nothing is removed. The file goes
// first because g_rmdir removes only an empty directory.
void remove_label_folder(const std::string& folder, const std::string& path) {
    if (folder.empty()) return;
    g_remove(path.c_str());
    g_rmdir(folder.c_str());
}

// One fetch: the hidden view, where the file goes, and who hears the outcome. It ends itself.
struct Fetch {
    std::string url;
    WebKitWebContext* context = nullptr;
    std::string folder, path;
    g_object_ptr<WebKitWebView> view;
    g_object_ptr<WebKitDownload> download;
    std::function<void(Result<LabelFile>)> done;
    bool finished = false;

    // The finished flag turns any later fail or succeed into a no-op, so done runs at most once
    // per Fetch even when several signals report.
    void finish(Result<LabelFile> outcome) {
        if (finished) return;
        finished = true;
        g_signal_handlers_disconnect_by_data(context, this);
        if (view) g_signal_handlers_disconnect_by_data(view.get(), this);
        if (download) g_signal_handlers_disconnect_by_data(download.get(), this);
        done(std::move(outcome));
        // The view may be inside one of its own signals: let it go once the loop is idle.
        g_idle_add_once([](gpointer self) { delete static_cast<Fetch*>(self); }, this);
    }
    void fail(std::string message) { finish(Error{std::move(message)}); }
    // std::exchange empties folder before the destructor runs, so ~Fetch leaves the folder to the
    // LabelFile that now owns it.
    void succeed() { finish(LabelFile(std::exchange(folder, {}), path)); }

    ~Fetch() {
        remove_label_folder(folder, path); // whatever was written, unless handed over
        if (view) webkit_web_view_stop_loading(view.get());
    }
};

void on_download_finished(WebKitDownload*, gpointer data) { static_cast<Fetch*>(data)->succeed(); }

void on_download_failed(WebKitDownload*, GError* error, gpointer data) {
    static_cast<Fetch*>(data)->fail(std::string("The label could not be saved: ") + error->message);
}

gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer data) {
    auto& fetch = *static_cast<Fetch*>(data);
    g_memory_ptr<char> uri(g_filename_to_uri(fetch.path.c_str(), nullptr, nullptr));
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri.get());
    return TRUE;
}

// The context announces every download; only the one of this fetch's view is taken.
void on_download_started(WebKitWebContext* context, WebKitDownload* download, gpointer data) {
    auto& fetch = *static_cast<Fetch*>(data);
    if (webkit_download_get_web_view(download) != fetch.view.get()) return;
    // Disconnected at once, so downloads that other views start later no longer reach this fetch.
    g_signal_handlers_disconnect_by_data(context, data);
    // A reference of its own keeps the download alive until the Fetch is freed; finish removes the
    // three handlers below through this same data pointer.
    fetch.download.reset(WEBKIT_DOWNLOAD(g_object_ref(download)));
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), data);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), data);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
    auto& fetch = *static_cast<Fetch*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        WebKitURIResponse* response =
            webkit_response_policy_decision_get_response(WEBKIT_RESPONSE_POLICY_DECISION(decision));
        const unsigned status = webkit_uri_response_get_status_code(response);
        const char* type_text = webkit_uri_response_get_mime_type(response);
        // Only a 200 answer typed application/pdf is downloaded. For example, a 404, or a 200
        // carrying an HTML page, is ignored and reported through label_refusal with its status.
        if (status == 200 && type_text && g_str_equal(type_text, "application/pdf")) {
            webkit_policy_decision_download(decision);
        } else {
            webkit_policy_decision_ignore(decision);
            fetch.fail(label_refusal(status));
        }
        return TRUE;
    }
    // Only the label's own address is loaded: no redirect, no other page.
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The whole URI string is compared, so a navigation is allowed only when it matches fetch.url
    // character for character.
    if (uri && fetch.url == uri) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
        fetch.fail("The service answered the label request with another address; nothing was printed.");
    }
    return TRUE;
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    // Turning the answer into a download ends the page load; that is the way it succeeds.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return TRUE;
    static_cast<Fetch*>(data)->fail(std::string("The service could not be reached: ") + error->message);
    return TRUE;
}

gboolean on_tls_failed(WebKitWebView*, gchar*, GTlsCertificate*, GTlsCertificateFlags, gpointer data) {
    static_cast<Fetch*>(data)->fail("The service's certificate is not the one this desk trusts; nothing was printed.");
    return TRUE;
}

} // namespace

// Removes the folder unless a move has cleared folder_, in which case the moved-to value owns the
// file.
LabelFile::~LabelFile() { remove_label_folder(folder_, path_); }

void fetch_label(ShellBuilder::Native& shell, const std::string& url, std::function<void(Result<LabelFile>)> done) {
    auto* fetch = new Fetch;
    fetch->url = url;
    fetch->context = shell.web_context;
    fetch->done = std::move(done);
    GError* raw = nullptr;
    // Mode 0700: the label names a customer.
    g_memory_ptr<char> folder(g_dir_make_tmp("kestrix-label-XXXXXX", &raw));
    g_error_ptr error(raw);
    if (!folder) {
        // folder and path are still empty here, so fail reports the error and the destructor
        // removes nothing.
        fetch->fail(std::string("No room for the label: ") + error->message);
        return;
    }
    fetch->folder = folder.get();
    g_memory_ptr<char> path(g_build_filename(folder.get(), "label.pdf", nullptr));
    fetch->path = path.get();

    auto settings = adopt(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), FALSE);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context, "settings", settings.get(), nullptr));
    // g_object_ref_sink takes over the floating reference from g_object_new, so the view lives
    // exactly as long as the Fetch holds it.
    fetch->view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
    present_desk_certificate(view, shell.context->settings);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), fetch);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), fetch);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed), fetch);
    // Connected on the shared context with the Fetch as data, so finish can disconnect it by that
    // data even when no download ever started.
    g_signal_connect(shell.web_context, "download-started", G_CALLBACK(on_download_started), fetch);
    webkit_web_view_load_uri(view, url.c_str());
}

} // namespace kestrix::gtk
