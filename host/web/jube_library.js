// The module's side of page.h: each function hands over to the page
// (page.js, Module.jubePage).
mergeInto(LibraryManager.library, {
  jube_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.jubePage.wait(ms, wakeUp);
    });
  },
  jube_present: function (rgba) {
    Module.jubePage.present(HEAPU8.subarray(rgba, rgba + 640 * 400 * 4));
  },
  jube_sound: function (samples, count, first) {
    Module.jubePage.sound(HEAP16.subarray(samples >> 1, (samples >> 1) + count), first);
  },
  jube_title: function (utf8, unsaved) {
    Module.jubePage.title(UTF8ToString(utf8), unsaved !== 0);
  },
  jube_opened: function (result) {
    Module.jubePage.opened(result);
  },
  jube_ended: function (status) {
    Module.jubePage.ended(status);
  },
});
