/*
 * Builds the application's menus and actions, and can print the menu bar GTK draws as one line of
 * JSON. install_application_menu adds app-level actions with the HostContext as their data, sets
 * keyboard accelerators and hands GTK a GMenu model of six submenus. add_window_actions adds the
 * win. actions those menus and accelerators name: window operations act on the window, and editing
 * commands go to the web view. print_menu_bar finds the GtkMenuBar built from that model and
 * describes its menus, their visible items and the items' accelerators.
 */
#include "gtk_menu.hpp"

#include "glib_ptr.hpp"

#include <cstdio>
#include <string>

namespace kestrix::gtk {
namespace {

struct MenuItem {
    const char* label; // nullptr: a separator
    const char* action;
};

// Items collect in a current section; each null label closes that section into the menu and starts
// a new one. For example, About, null, Hide, null, Quit gives three sections of one item each.
g_object_ptr<GMenu> make_menu(std::initializer_list<MenuItem> items) {
    auto menu = adopt(g_menu_new());
    auto section = adopt(g_menu_new());
    for (const auto& item : items) {
        if (!item.label) { // sections are how a GMenuModel draws separators
            g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
            section = adopt(g_menu_new());
            continue;
        }
        g_menu_append(section.get(), item.label, item.action);
    }
    // Skipped when empty, so a trailing separator or an empty list adds no empty section.
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0)
        g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
    return menu;
}

void on_about(GSimpleAction*, GVariant*, gpointer user_data) {
    // user_data is the HostContext given to g_action_map_add_action_entries, so that context must
    // outlive the application's actions.
    const auto& context = *static_cast<const HostContext*>(user_data);
    GtkApplication* app = GTK_APPLICATION(g_application_get_default());
    // With no application or no active window, the dialog opens without a parent.
    GtkWindow* parent = app ? gtk_application_get_active_window(app) : nullptr;
    const auto& v = context.package.version;
    // For example, major 1, minor 4 and patch 0 give 1.4.0.
    const std::string version = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    // No rights notice or author line: the settings carry none. The service address tells which
    // site's build this is, as builds for different services look alike otherwise.
    const std::string service = service_address_line(context.settings.service_origin);
    gtk_show_about_dialog(parent, "program-name", context.package.name.c_str(), "version", version.c_str(),
                          "comments", service.c_str(), "title", ("About " + context.package.name).c_str(), nullptr);
}

void on_quit(GSimpleAction*, GVariant*, gpointer) { g_application_quit(g_application_get_default()); }

void on_hide(GSimpleAction*, GVariant*, gpointer) {
    auto* app = GTK_APPLICATION(g_application_get_default());
    // Iconifies every window the application holds, not only the active one.
    for (GList* w = gtk_application_get_windows(app); w; w = w->next) gtk_window_iconify(GTK_WINDOW(w->data));
}

// Fn is fixed at compile time, so each window operation becomes a plain callback that fits
// GActionEntry, with the window arriving as user data.
template <auto Fn>
void window_action(GSimpleAction*, GVariant*, gpointer window) {
    Fn(GTK_WINDOW(window));
}

void toggle_fullscreen(GtkWindow* window) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    // A window without a GdkWindow counts as not full screen, so it is made full screen.
    const bool full = gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN);
    full ? gtk_window_unfullscreen(window) : gtk_window_fullscreen(window);
}

void toggle_maximized(GtkWindow* window) {
    gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
}

// A const char* template argument needs an object with linkage, which is why each editing command
// is copied into a named constexpr array below.
template <const char* Command>
void editing_action(GSimpleAction*, GVariant*, gpointer view) {
    webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), Command);
}

constexpr char undo_command[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char redo_command[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char cut_command[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char copy_command[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char paste_command[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char select_all_command[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

struct Accel {
    const char* action;
    const char* keys;
};

// Each entry sets the only accelerator of its action; win.zoom, app.about and app.hide get none.
constexpr Accel accels[] = {
    {"app.quit", "<Primary>q"},      {"win.close", "<Primary>w"},         {"win.minimize", "<Primary>m"},
    {"win.fullscreen", "F11"},       {"win.undo", "<Primary>z"},          {"win.redo", "<Primary><Shift>z"},
    {"win.cut", "<Primary>x"},       {"win.copy", "<Primary>c"},          {"win.paste", "<Primary>v"},
    {"win.select-all", "<Primary>a"},
};

// Depth-first search returning the first menu bar met; once found, later children are still
// visited but no longer searched.
GtkMenuBar* find_menu_bar(GtkWidget* widget) {
    if (GTK_IS_MENU_BAR(widget)) return GTK_MENU_BAR(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkMenuBar* found = nullptr;
    // forall, not foreach: the application window keeps its menu bar as an internal child.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto** out = static_cast<GtkMenuBar**>(data);
            if (!*out) *out = find_menu_bar(child);
        },
        &found);
    return found;
}

// Escapes only quote and backslash; a null text gives an empty JSON string.
std::string json_string(const char* text) {
    std::string out = "\"";
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
    }
    return out + "\"";
}

// Empty when the item's child is not an accelerator label or no key is set; otherwise the
// accelerator in GTK's own text form.
std::string accel_text(GtkWidget* item) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(item));
    if (!GTK_IS_ACCEL_LABEL(child)) return {};
    guint key = 0;
    GdkModifierType mods{};
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(child), &key, &mods);
    if (key == 0) return {};
    g_memory_ptr<gchar> name(gtk_accelerator_name(key, mods));
    return name.get();
}

std::string describe_menu(GtkWidget* menu) {
    std::string items;
    g_list_ptr children(gtk_container_get_children(GTK_CONTAINER(menu)));
    for (GList* c = children.get(); c; c = c->next) {
        auto* item = GTK_WIDGET(c->data);
        // Hidden items are left out, and a separator is written with no label or accel.
        if (!gtk_widget_get_visible(item)) continue;
        if (!items.empty()) items += ",";
        if (GTK_IS_SEPARATOR_MENU_ITEM(item)) {
            items += "{\"separator\":true}";
            continue;
        }
        items += "{\"label\":" + json_string(gtk_menu_item_get_label(GTK_MENU_ITEM(item))) +
                 ",\"accel\":" + json_string(accel_text(item).c_str()) + "}";
    }
    return "[" + items + "]";
}

} // namespace

void install_application_menu(GtkApplication* app, const HostContext& context) {
    const GActionEntry app_actions[] = {
        {"about", on_about, nullptr, nullptr, nullptr, {}},
        {"hide", on_hide, nullptr, nullptr, nullptr, {}},
        {"quit", on_quit, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(app), app_actions, G_N_ELEMENTS(app_actions),
                                    const_cast<HostContext*>(&context));
    for (const auto& accel : accels) {
        // The keys list must end with nullptr, so a two-element array is built for each entry.
        const char* keys[] = {accel.keys, nullptr};
        gtk_application_set_accels_for_action(app, accel.action, keys);
    }

    const std::string product = context.package.name;
    // The label strings are temporaries that last until the end of this full expression, which
    // covers the make_menu call that appends them.
    auto product_menu = make_menu({{("About " + product).c_str(), "app.about"},
                                   {nullptr, nullptr},
                                   {("Hide " + product).c_str(), "app.hide"},
                                   {nullptr, nullptr},
                                   {("Quit " + product).c_str(), "app.quit"}});
    auto file_menu = make_menu({{"Close Window", "win.close"}});
    auto edit_menu = make_menu({{"Undo", "win.undo"},
                                {"Redo", "win.redo"},
                                {nullptr, nullptr},
                                {"Cut", "win.cut"},
                                {"Copy", "win.copy"},
                                {"Paste", "win.paste"},
                                {"Select All", "win.select-all"}});
    auto view_menu = make_menu({{"Toggle Full Screen", "win.fullscreen"}});
    auto window_menu = make_menu({{"Minimize", "win.minimize"},
                                  {"Zoom", "win.zoom"},
                                  {nullptr, nullptr},
                                  {"Close Window", "win.close"}});
    // Help stays an empty menu but still gets its place on the bar.
    auto help_menu = adopt(g_menu_new());

    auto bar = adopt(g_menu_new());
    g_menu_append_submenu(bar.get(), product.c_str(), G_MENU_MODEL(product_menu.get()));
    g_menu_append_submenu(bar.get(), "File", G_MENU_MODEL(file_menu.get()));
    g_menu_append_submenu(bar.get(), "Edit", G_MENU_MODEL(edit_menu.get()));
    g_menu_append_submenu(bar.get(), "View", G_MENU_MODEL(view_menu.get()));
    g_menu_append_submenu(bar.get(), "Window", G_MENU_MODEL(window_menu.get()));
    g_menu_append_submenu(bar.get(), "Help", G_MENU_MODEL(help_menu.get()));
    // The bar holds references to its submenus, so the local handles can drop theirs when this
    // function returns.
    gtk_application_set_menubar(app, G_MENU_MODEL(bar.get()));
}

void add_window_actions(GtkApplicationWindow* window, WebKitWebView* view) {
    const GActionEntry window_actions[] = {
        {"close", window_action<gtk_window_close>, nullptr, nullptr, nullptr, {}},
        {"minimize", window_action<gtk_window_iconify>, nullptr, nullptr, nullptr, {}},
        {"zoom", window_action<toggle_maximized>, nullptr, nullptr, nullptr, {}},
        {"fullscreen", window_action<toggle_fullscreen>, nullptr, nullptr, nullptr, {}},
    };
    // Window actions get the window as user data and editing actions get the web view, matching
    // the casts in window_action and editing_action.
    g_action_map_add_action_entries(G_ACTION_MAP(window), window_actions, G_N_ELEMENTS(window_actions), window);
    const GActionEntry editing_actions[] = {
        {"undo", editing_action<undo_command>, nullptr, nullptr, nullptr, {}},
        {"redo", editing_action<redo_command>, nullptr, nullptr, nullptr, {}},
        {"cut", editing_action<cut_command>, nullptr, nullptr, nullptr, {}},
        {"copy", editing_action<copy_command>, nullptr, nullptr, nullptr, {}},
        {"paste", editing_action<paste_command>, nullptr, nullptr, nullptr, {}},
        {"select-all", editing_action<select_all_command>, nullptr, nullptr, nullptr, {}},
    };
    g_action_map_add_action_entries(G_ACTION_MAP(window), editing_actions, G_N_ELEMENTS(editing_actions), view);
}

void print_menu_bar(GtkWindow* window) {
    GtkMenuBar* bar = find_menu_bar(GTK_WIDGET(window));
    std::string menus;
    if (bar) {
        g_list_ptr children(gtk_container_get_children(GTK_CONTAINER(bar)));
        for (GList* c = children.get(); c; c = c->next) {
            auto* item = GTK_MENU_ITEM(c->data);
            if (!menus.empty()) menus += ",";
            GtkWidget* submenu = gtk_menu_item_get_submenu(item);
            // visible is the top item's own visibility; items lists the submenu's visible
            // children, or [] when the item has no submenu.
            menus += "{\"label\":" + json_string(gtk_menu_item_get_label(item)) +
                     ",\"visible\":" + (gtk_widget_get_visible(GTK_WIDGET(item)) ? "true" : "false") +
                     ",\"items\":" + (submenu ? describe_menu(submenu) : "[]") + "}";
        }
    }
    // With no menu bar found, the line reads {"menubar":false,"menus":[]}.
    std::printf("{\"menubar\":%s,\"menus\":[%s]}\n", bar ? "true" : "false", menus.c_str());
    // Flushed so that a reader on a pipe sees the line at once.
    std::fflush(stdout);
}

} // namespace kestrix::gtk
