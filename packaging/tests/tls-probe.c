/* Whether the TLS stack under WebKitGTK (GIO's, glib-networking) accepts the certificate that
 * a server at 127.0.0.1:PORT presents for NAME, from the system's trust store alone:
 *   tls-probe NAME PORT   prints "accepted", or "refused:" and the reasons, and exits 0 or 1.
 * The packages' test builds and runs it; a desk's window checks the same way. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>

static GTlsCertificateFlags reasons;

static gboolean on_accept_certificate(GTlsConnection *connection, GTlsCertificate *certificate,
                                      GTlsCertificateFlags errors, gpointer data) {
    (void)connection, (void)certificate, (void)data;
    reasons = errors;
    return FALSE;
}

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: tls-probe NAME PORT\n");
        return 2;
    }
    const guint16 port = (guint16)atoi(argv[2]);
    GError *error = NULL;
    GSocketClient *client = g_socket_client_new();
    GSocketConnection *plain = g_socket_client_connect_to_host(client, "127.0.0.1", port, NULL, &error);
    if (!plain) {
        fprintf(stderr, "tls-probe: cannot connect to 127.0.0.1:%u: %s\n", port, error->message);
        return 2;
    }
    GSocketConnectable *identity = g_network_address_new(argv[1], port);
    GIOStream *tls = g_tls_client_connection_new(G_IO_STREAM(plain), identity, &error);
    if (!tls) {
        fprintf(stderr, "tls-probe: no TLS backend: %s\n", error->message);
        return 2;
    }
    g_signal_connect(tls, "accept-certificate", G_CALLBACK(on_accept_certificate), NULL);
    if (g_tls_connection_handshake(G_TLS_CONNECTION(tls), NULL, &error)) {
        puts("accepted");
        return 0;
    }
    static const struct { GTlsCertificateFlags flag; const char *name; } names[] = {
        {G_TLS_CERTIFICATE_UNKNOWN_CA, "unknown-ca"},   {G_TLS_CERTIFICATE_BAD_IDENTITY, "bad-identity"},
        {G_TLS_CERTIFICATE_NOT_ACTIVATED, "not-activated"}, {G_TLS_CERTIFICATE_EXPIRED, "expired"},
        {G_TLS_CERTIFICATE_REVOKED, "revoked"},         {G_TLS_CERTIFICATE_INSECURE, "insecure"},
        {G_TLS_CERTIFICATE_GENERIC_ERROR, "generic-error"},
    };
    printf("refused:");
    for (size_t i = 0; i < G_N_ELEMENTS(names); i++)
        if (reasons & names[i].flag) printf(" %s", names[i].name);
    printf(" (%s)\n", error->message);
    return 1;
}
