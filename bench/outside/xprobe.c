// The X side of the outside benchmark: when a program's window is mapped,
// when it is first drawn, and how long a key press (XTest) takes to the
// window's next damage. Driven by lines on standard input:
//   wait-map PID         -> "map WIN T_MAP T_DAMAGE" for the first window of PID
//                            (times in ms of CLOCK_MONOTONIC, which node's
//                            process.hrtime also reads)
//   wait-count PID N     -> "count N" once N windows of PID are mapped
//   focus WIN            -> clicks the window's centre, "focused"
//   raise WIN            -> raises the window and gives it the keyboard, "raised"
//   park                 -> moves the pointer to the screen's far corner, "parked"
//   key WIN KEYS         -> presses and releases the keys (a keysym, with
//                            ctrl+, shift+, alt+ before it), "key MS PX X Y W H"
//                            with the time from the press to the window's next
//                            damage, the pixels it covered and their bounding box
//                            ("key timeout" after 2 s)
//   quiet WIN MS         -> "quiet N": damage events of WIN during MS
//   list PID             -> "list WIN..." the mapped windows of PID, oldest first
//   size WIN             -> "size W H"
//   shot WIN PATH        -> writes the window's own pixels, alpha included, as
//                            a PAM file (RGB_ALPHA), "shot W H"
// Top-level windows are children of the root: the benchmark runs without a
// window manager, only a compositor.
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMaxWindows = 64 };

struct tracked {
  Window win;
  Damage damage;
  double mapped;        // ms
  double first_damage;  // ms, 0 until drawn
  double watch_from;     // ms; the first damage at or after it is kept
  double first_watched;
  long watched_pixels;   // the area of that first damage after watch_from
  XRectangle watched_box;  // and its bounding box
  long damage_count;
};

static Display* dpy;
static int damage_event;
static struct tracked windows[kMaxWindows];
static int nwindows;

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static struct tracked* find(Window w) {
  for (int i = 0; i < nwindows; ++i)
    if (windows[i].win == w) return &windows[i];
  return NULL;
}

static long window_pid(Window w) {
  Atom prop = XInternAtom(dpy, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, prop, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data && n == 1)
    pid = (long)*(unsigned long*)data;
  if (data) XFree(data);
  return pid;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;  // a window that went away between an event and our request
}

// Takes the damage so far off the window and tells how many pixels it covers.
static long damaged_pixels(Damage damage, XRectangle* box) {
  XserverRegion parts = XFixesCreateRegion(dpy, NULL, 0);
  XDamageSubtract(dpy, damage, None, parts);
  int n = 0;
  XRectangle* rects = XFixesFetchRegionAndBounds(dpy, parts, &n, box);
  long px = 0;
  for (int i = 0; i < n; ++i) px += (long)rects[i].width * rects[i].height;
  if (rects) XFree(rects);
  XFixesDestroyRegion(dpy, parts);
  return px;
}

static struct tracked* track(Window w) {
  if (nwindows >= kMaxWindows) return NULL;
  struct tracked* tr = &windows[nwindows++];
  memset(tr, 0, sizeof *tr);
  tr->win = w;
  tr->damage = XDamageCreate(dpy, w, XDamageReportNonEmpty);
  return tr;
}

static void handle(XEvent* ev) {
  double t = now_ms();
  if (ev->type == MapNotify && ev->xmap.event == DefaultRootWindow(dpy)) {
    Window w = ev->xmap.window;
    struct tracked* tr = find(w);
    if (!tr) tr = track(w);
    if (tr) {
      tr->mapped = t;
      tr->first_damage = 0;
    }
  } else if (ev->type == UnmapNotify && ev->xunmap.event == DefaultRootWindow(dpy)) {
    struct tracked* tr = find(ev->xunmap.window);
    if (tr) tr->mapped = 0;
  } else if (ev->type == DestroyNotify && ev->xdestroywindow.event == DefaultRootWindow(dpy)) {
    // A later client may get the same window id: forget this one (its damage went with it).
    struct tracked* tr = find(ev->xdestroywindow.window);
    if (tr) *tr = windows[--nwindows];
  } else if (ev->type == damage_event + XDamageNotify) {
    XDamageNotifyEvent* de = (XDamageNotifyEvent*)ev;
    struct tracked* tr = find(de->drawable);
    if (tr) {
      if (tr->mapped && !tr->first_damage) tr->first_damage = t;
      tr->damage_count++;
      if (tr->watch_from && !tr->first_watched && t >= tr->watch_from) {
        tr->first_watched = t;
        tr->watched_pixels = damaged_pixels(tr->damage, &tr->watched_box);
      } else {
        XDamageSubtract(dpy, tr->damage, None, None);
      }
    }
  }
}

// Handles X events until `done` holds or `timeout_ms` passes; returns whether it held.
static int pump_until(int (*done)(void*), void* arg, double timeout_ms) {
  double end = now_ms() + timeout_ms;
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      handle(&ev);
    }
    if (done && done(arg)) return 1;
    double left = end - now_ms();
    if (left <= 0) return 0;
    struct pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, left > 50 ? 50 : (int)left + 1);
  }
}

struct pid_query {
  long pid;
  int want;
  struct tracked* found;
};

static int mapped_and_drawn(void* arg) {
  struct pid_query* q = arg;
  for (int i = 0; i < nwindows; ++i)
    if (windows[i].mapped && windows[i].first_damage && window_pid(windows[i].win) == q->pid) {
      q->found = &windows[i];
      return 1;
    }
  return 0;
}

static int count_reached(void* arg) {
  struct pid_query* q = arg;
  int n = 0;
  for (int i = 0; i < nwindows; ++i)
    if (windows[i].mapped && window_pid(windows[i].win) == q->pid) n++;
  return n >= q->want;
}

static int damaged(void* arg) { return ((struct tracked*)arg)->first_watched != 0; }

static void centre_click(Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a)) return;
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), a.x + a.width / 2, a.y + a.height / 2, 0);
  XTestFakeButtonEvent(dpy, 1, True, 0);
  XTestFakeButtonEvent(dpy, 1, False, 0);
  XSetInputFocus(dpy, w, RevertToPointerRoot, CurrentTime);
  XFlush(dpy);
}

static void list(long pid) {
  printf("list");
  for (int i = 0; i < nwindows; ++i)
    if (windows[i].mapped && window_pid(windows[i].win) == pid) printf(" %lu", windows[i].win);
  printf("\n");
}

static void shot(Window w, const char* path) {
  XWindowAttributes a;
  XImage* img = XGetWindowAttributes(dpy, w, &a) ? XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : NULL;
  FILE* f = img ? fopen(path, "wb") : NULL;
  if (!f) {
    if (img) XDestroyImage(img);
    printf("shot error\n");
    return;
  }
  fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      unsigned long px = XGetPixel(img, x, y);
      unsigned char rgba[4] = {(px >> 16) & 255, (px >> 8) & 255, px & 255, a.depth == 32 ? (px >> 24) & 255 : 255};
      fwrite(rgba, 1, 4, f);
    }
  fclose(f);
  XDestroyImage(img);
  printf("shot %d %d\n", a.width, a.height);
}

int main(void) {
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xprobe: no display\n");
    return 1;
  }
  int damage_error, ev_base, err_base, major, minor;
  int fixes_event, fixes_error, fixes_major = 5, fixes_minor = 0;
  // Regions (the damage's area) need the version asked for first.
  if (!XFixesQueryExtension(dpy, &fixes_event, &fixes_error) || !XFixesQueryVersion(dpy, &fixes_major, &fixes_minor) ||
      !XDamageQueryExtension(dpy, &damage_event, &damage_error) ||
      !XTestQueryExtension(dpy, &ev_base, &err_base, &major, &minor)) {
    fprintf(stderr, "xprobe: the display lacks XFIXES, DAMAGE or XTEST\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  XSync(dpy, False);
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");

  char line[256];
  for (;;) {
    // Keep handling events while no command is waiting.
    struct pollfd p[2] = {{0, POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      handle(&ev);
    }
    if (poll(p, 2, -1) < 0) continue;
    if (!(p[0].revents & (POLLIN | POLLHUP))) continue;
    if (!fgets(line, sizeof line, stdin)) break;
    long pid = 0;
    int n = 0;
    unsigned long win = 0;
    char key[64];
    char path[200];
    if (sscanf(line, "wait-map %ld", &pid) == 1) {
      struct pid_query q = {pid, 1, NULL};
      if (pump_until(mapped_and_drawn, &q, 60000))
        printf("map %lu %.3f %.3f\n", q.found->win, q.found->mapped, q.found->first_damage);
      else
        printf("map timeout\n");
    } else if (sscanf(line, "wait-count %ld %d", &pid, &n) == 2) {
      struct pid_query q = {pid, n, NULL};
      printf(pump_until(count_reached, &q, 30000) ? "count %d\n" : "count timeout %d\n", n);
    } else if (sscanf(line, "focus %lu", &win) == 1) {
      centre_click(win);
      pump_until(NULL, NULL, 300);
      printf("focused\n");
    } else if (!strncmp(line, "park", 4)) {
      Screen* scr = DefaultScreenOfDisplay(dpy);
      XTestFakeMotionEvent(dpy, DefaultScreen(dpy), WidthOfScreen(scr) - 1, HeightOfScreen(scr) - 1, 0);
      XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
      XFlush(dpy);
      printf("parked\n");
    } else if (sscanf(line, "raise %lu", &win) == 1) {
      XRaiseWindow(dpy, win);
      XSetInputFocus(dpy, win, RevertToPointerRoot, CurrentTime);
      XFlush(dpy);
      pump_until(NULL, NULL, 300);
      printf("raised\n");
    } else if (sscanf(line, "key %lu %63s", &win, key) == 2) {
      // A window mapped before the probe started is watched from now on.
      struct tracked* tr = find(win);
      if (!tr) {
        tr = track(win);
        if (tr) tr->mapped = now_ms();
        XSync(dpy, False);
      }
      KeyCode codes[4];
      int ncodes = 0;
      for (char* part = strtok(key, "+"); part && ncodes < 4; part = strtok(NULL, "+")) {
        const char* name = !strcmp(part, "ctrl") ? "Control_L" : !strcmp(part, "shift") ? "Shift_L"
                           : !strcmp(part, "alt") ? "Alt_L" : part;
        codes[ncodes++] = XKeysymToKeycode(dpy, XStringToKeysym(name));
      }
      int known = tr && ncodes > 0;
      for (int i = 0; i < ncodes; ++i) known = known && codes[i];
      if (!known) {
        printf("key error\n");
        continue;
      }
      XSync(dpy, False);
      pump_until(NULL, NULL, 0);
      double t0 = now_ms();
      tr->watch_from = t0;
      tr->first_watched = 0;
      for (int i = 0; i < ncodes; ++i) XTestFakeKeyEvent(dpy, codes[i], True, 0);
      for (int i = ncodes - 1; i >= 0; --i) XTestFakeKeyEvent(dpy, codes[i], False, 0);
      XFlush(dpy);
      if (pump_until(damaged, tr, 2000))
        printf("key %.3f %ld %d %d %d %d\n", tr->first_watched - t0, tr->watched_pixels, tr->watched_box.x,
               tr->watched_box.y, tr->watched_box.width, tr->watched_box.height);
      else
        printf("key timeout\n");
    } else if (sscanf(line, "size %lu", &win) == 1) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy, win, &a))
        printf("size %d %d\n", a.width, a.height);
      else
        printf("size error\n");
    } else if (sscanf(line, "list %ld", &pid) == 1) {
      list(pid);
    } else if (sscanf(line, "shot %lu %199s", &win, path) == 2) {
      shot(win, path);
    } else if (sscanf(line, "quiet %lu %d", &win, &n) == 2) {
      struct tracked* tr = find(win);
      long before = tr ? tr->damage_count : 0;
      pump_until(NULL, NULL, n);
      printf("quiet %ld\n", tr ? tr->damage_count - before : -1);
    } else {
      printf("unknown\n");
    }
  }
  XCloseDisplay(dpy);
  return 0;
}
