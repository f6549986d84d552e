// Marks what the shared module exports by name (the six entry points and the classes other host
// components bind). Everything else is hidden.
#ifndef OV_BASE_EXPORT_H_
#define OV_BASE_EXPORT_H_

#define OV_EXPORT __attribute__((visibility("default")))

#endif  // OV_BASE_EXPORT_H_
