#pragma once
// Owning handles for GLib objects: each reference the host takes is released exactly once.
#include <glib-object.h>

#include <memory>

namespace kestrix::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept {
        if (object) g_object_unref(object);
    }
};

template <class T>
using g_object_ptr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* error) const noexcept {
        if (error) g_error_free(error);
    }
};

using g_error_ptr = std::unique_ptr<GError, GErrorFree>;

struct GFree {
    void operator()(gpointer memory) const noexcept { g_free(memory); }
};

template <class T>
using g_memory_ptr = std::unique_ptr<T, GFree>;

struct GListFree {
    void operator()(GList* list) const noexcept { g_list_free(list); }
};

using g_list_ptr = std::unique_ptr<GList, GListFree>;

struct GBytesUnref {
    void operator()(GBytes* bytes) const noexcept {
        if (bytes) g_bytes_unref(bytes);
    }
};

using g_bytes_ptr = std::unique_ptr<GBytes, GBytesUnref>;

// Adopts a new reference (a constructor's result or a "full transfer" return value).
template <class T>
g_object_ptr<T> adopt(T* object) noexcept {
    return g_object_ptr<T>(object);
}

} // namespace kestrix::gtk
