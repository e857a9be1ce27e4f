// A part made with its attributes put straight into its record: the kit's
// setters (a method found by its name, then a change event for each) were
// a third of building a board of thousands of items, and nothing listens to
// a part not yet built. Null and undefined are left out, as the setters
// leave them. Only for plain attributes: `draggable` still goes through its
// setter, which wires the drag; a text is laid out once its record is
// written (`boardText`).

/** `part` with `attrs` written into its attribute record. */
export function made(part, attrs) {
  for (const key in attrs) {
    const v = attrs[key];
    if (v !== undefined && v !== null) part.attrs[key] = v;
  }
  return part;
}
