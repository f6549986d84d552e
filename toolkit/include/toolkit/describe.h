// Walking and describing forms, so that a test or a script can find and drive any control.
#ifndef OV_TOOLKIT_DESCRIBE_H_
#define OV_TOOLKIT_DESCRIBE_H_

#include <string>

#include "toolkit/component.h"

// One line per control of the parent tree under `root` (then owned non-visual components):
// indentation by depth, then DescribeComponent, e.g.
//   "  OkBtn: TOvButton @(8,40 75x25) 'Ok' Enabled=0".
OV_TK_API std::string DescribeTree(TWinControl& root);

// One component without indentation or line end: name, class, for a control its bounds on its
// parent "@(left,top widthxheight)" and its caption, then its state.
OV_TK_API std::string DescribeComponent(const TComponent& component);

// The component named `name` owned by `root` (or `root` itself) cast to T; null when absent or of
// another class.
template <class T>
T* FindAs(const TComponent& root, const std::string& name) {
  if (root.Name() == name) return dynamic_cast<T*>(const_cast<TComponent*>(&root));
  return dynamic_cast<T*>(root.FindComponent(name));
}

#endif  // OV_TOOLKIT_DESCRIBE_H_
