/* Real input through KWin, as a person's would arrive: KWin's own pointer moves, KWin's keyboard
 * focus decides who gets the keys. (XTEST from xdotool reaches X clients past the compositor.)
 * Usage: kwin_input COMMAND... where COMMAND is one of
 *   move X Y     the pointer to a point of the screen
 *   down BUTTON  up BUTTON  click BUTTON   a Linux button code (272 is the left button)
 *   key CODE     press and release a Linux key code (1 is Esc, 3 is "2", 106 is Right)
 *   sleep MS
 * KWin offers org_kde_kwin_fake_input only with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 (or to a
 * program whose desktop file asks for it). */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* fake;

static void announced(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    /* Absolute motion came with version 3, keys with 4. */
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void removed(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {announced, removed};

/* A number of the command line, or -1 when the word is not one. */
static long number(const char* word)
{
    char* end = NULL;
    const long value = strtol(word, &end, 10);
    return end == word || *end != '\0' || value < 0 || value > 100000 ? -1 : value;
}

static int usage(const char* why)
{
    fprintf(stderr, "kwin_input: %s\n", why);
    return 2;
}

int main(int argc, char** argv)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) return usage("no Wayland display");
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) return usage("KWin offers no org_kde_kwin_fake_input (version 4) to this client");
    org_kde_kwin_fake_input_authenticate(fake, "quillane tests", "real input for end-to-end tests");

    for (int i = 1; i < argc; ++i) {
        const char* command = argv[i];
        const long a = i + 1 < argc ? number(argv[i + 1]) : -1;
        if (strcmp(command, "move") == 0) {
            const long b = i + 2 < argc ? number(argv[i + 2]) : -1;
            if (a < 0 || b < 0) return usage("move needs X and Y");
            org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int((int)a), wl_fixed_from_int((int)b));
            i += 2;
        } else if (strcmp(command, "down") == 0 || strcmp(command, "up") == 0 || strcmp(command, "click") == 0) {
            if (a < 0) return usage("a button needs its code");
            if (strcmp(command, "up") != 0) org_kde_kwin_fake_input_button(fake, (uint32_t)a, 1);
            /* A press and its release in one frame may reach the client as neither. */
            if (strcmp(command, "click") == 0) {
                wl_display_roundtrip(display);
                usleep(50000);
            }
            if (strcmp(command, "down") != 0) org_kde_kwin_fake_input_button(fake, (uint32_t)a, 0);
            ++i;
        } else if (strcmp(command, "key") == 0) {
            if (a < 0) return usage("key needs a key code");
            org_kde_kwin_fake_input_keyboard_key(fake, (uint32_t)a, 1);
            wl_display_roundtrip(display);
            usleep(30000);
            org_kde_kwin_fake_input_keyboard_key(fake, (uint32_t)a, 0);
            ++i;
        } else if (strcmp(command, "sleep") == 0) {
            if (a < 0) return usage("sleep needs milliseconds");
            wl_display_roundtrip(display);
            usleep((useconds_t)a * 1000);
            ++i;
        } else {
            return usage("unknown command");
        }
        wl_display_roundtrip(display);
    }
    wl_display_roundtrip(display);
    org_kde_kwin_fake_input_destroy(fake);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
