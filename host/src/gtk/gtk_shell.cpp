// The GTK application behind the neutral ShellBuilder.
#include "gtk_menu.hpp"
#include "gtk_web_context.hpp"
#include "gtk_window.hpp"
#include "shell_state.hpp"
#include "../startup_trace.hpp"

#include <glib-unix.h>

#include <csignal>

namespace kestrix {
namespace {

// Every window of the program, the About box included, shows the default window icon.
void set_default_icon(const WindowIcon& icon) {
    // The pixbuf refers to the executable's read-only pixels; nothing is copied.
    auto pixbuf = gtk::adopt(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                      icon.height, icon.width * 4, nullptr, nullptr));
    gtk_window_set_default_icon(pixbuf.get());
}

void on_startup(GApplication*, gpointer user_data) {
    auto& shell = *static_cast<ShellBuilder::Native*>(user_data);
    trace_step("startup");
    set_default_icon(shell.context->default_window_icon);
    gtk::install_application_menu(shell.app.get(), *shell.context);
    if (shell.setup_step)
        if (Status done = shell.setup_step(); !done) shell.fail(done.error());
    trace_step("menu installed");
}

void on_activate(GApplication*, gpointer user_data) {
    auto& shell = *static_cast<ShellBuilder::Native*>(user_data);
    // A second activation (the desktop launching us again) must not register the scheme twice.
    if (shell.activated || shell.failure) return;
    shell.activated = true;
    trace_step("activate");
    if (Status ready = gtk::prepare_web_context(shell); !ready) return shell.fail(ready.error());
    if (shell.test.automation) {
        // The driver asks for the window; until then nothing may end the application.
        g_application_hold(G_APPLICATION(shell.app.get()));
        shell.awaiting_driver = true;
        return;
    }
    auto early = shell.early_views.begin();
    for (const auto& spec : shell.context->settings.windows) {
        if (!spec.create_at_start) continue;
        auto view = early != shell.early_views.end() ? std::move(*early++) : gtk::create_main_view(shell, spec, false);
        gtk::create_main_window(shell, spec, std::move(view));
    }
    shell.early_views.clear();
}

gboolean on_terminate(gpointer app) {
    g_application_quit(G_APPLICATION(app));
    return G_SOURCE_CONTINUE;
}

} // namespace

void ShellBuilder::Native::fail(Error error) {
    if (!failure) failure = std::move(error);
    g_application_quit(G_APPLICATION(app.get()));
}

ShellBuilder::ShellBuilder(std::unique_ptr<Native> native) : native_(std::move(native)) {}
ShellBuilder::~ShellBuilder() = default;
ShellBuilder::ShellBuilder(ShellBuilder&&) noexcept = default;
ShellBuilder& ShellBuilder::operator=(ShellBuilder&&) noexcept = default;

ShellBuilder ShellBuilder::make_default() {
    auto native = std::make_unique<Native>();
    // Non-unique: a second launch opens its own window instead of handing over and exiting.
    native->app = gtk::adopt(gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE));
    return ShellBuilder(std::move(native));
}

void ShellBuilder::setup(std::function<Status()> step) { native_->setup_step = std::move(step); }
void ShellBuilder::test_options(const ShellTestOptions& options) { native_->test = options; }

Status ShellBuilder::run(HostContext context) {
    Native& shell = *native_;
    // GTK would print its own message and exit with status 1 when there is no display; the
    // check turns that into the host's fatal error.
    if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
    trace_step("display open");
    shell.context = std::move(context);
    g_application_set_application_id(G_APPLICATION(shell.app.get()), shell.context->settings.identifier.c_str());
    g_set_prgname(shell.context->package.package_name.c_str());
    g_set_application_name(shell.context->settings.product_name.c_str());
    // The release program's views start loading before the application registers, builds its
    // menu and its windows: the web process's start is the longest step before the first paint,
    // and all of that work now overlaps it instead of delaying it.
    if (!shell.test.automation) {
        if (Status ready = gtk::prepare_web_context(shell); !ready) return ready;
        for (const auto& spec : shell.context->settings.windows)
            if (spec.create_at_start) shell.early_views.push_back(gtk::create_main_view(shell, spec, false));
    }
    g_signal_connect(shell.app.get(), "startup", G_CALLBACK(on_startup), &shell);
    g_signal_connect(shell.app.get(), "activate", G_CALLBACK(on_activate), &shell);
    // Termination requests end the event loop in order, like Quit.
    const guint sources[] = {g_unix_signal_add(SIGTERM, on_terminate, shell.app.get()),
                             g_unix_signal_add(SIGINT, on_terminate, shell.app.get()),
                             g_unix_signal_add(SIGHUP, on_terminate, shell.app.get())};
    // No arguments: the host's own code reads none.
    const int status = g_application_run(G_APPLICATION(shell.app.get()), 0, nullptr);
    for (guint source : sources) g_source_remove(source);
    if (shell.failure) return *shell.failure;
    if (status != 0) return Error{"the event loop ended with status " + std::to_string(status)};
    return Done{};
}

} // namespace kestrix
