// Walking and describing forms, so that a test or a script can find and drive any control.
#ifndef OV_TOOLKIT_DESCRIBE_H_
#define OV_TOOLKIT_DESCRIBE_H_

#include <string>

#include "toolkit/component.h"

// One line per control of the parent tree under `root` (then owned non-visual components):
// indentation by depth, then name, class, caption and state, e.g.
//   "  OkBtn: TOvButton 'Ok' Enabled=0".
OV_TK_API std::string DescribeTree(TWinControl& root);

// The component named `name` owned by `root` (or `root` itself) cast to T; null when absent or of
// another class.
template <class T>
T* FindAs(const TComponent& root, const std::string& name) {
  if (root.Name() == name) return dynamic_cast<T*>(const_cast<TComponent*>(&root));
  return dynamic_cast<T*>(root.FindComponent(name));
}

#endif  // OV_TOOLKIT_DESCRIBE_H_
