// Taking a whole board's items off the layer and putting a new board's on
// it. The kit does each item by itself, clearing five caches down the item's
// parts each time, with a transform-change event for each: on a board of
// thousands of items that was 20 to 30 ms each way, for caches that are
// empty (items just built) or about to go (items about to be destroyed).
import Konva from 'konva';

/**
 * Takes every item off the layer. The items must be destroyed afterwards,
 * which removes them properly. While something is pressed or dragged the
 * kit's own removal runs, as it also lets go of those.
 */
export function detachAll(layer) {
  if (Konva.DD._dragElements.size > 0) {
    layer.removeChildren();
    return;
  }
  for (const c of layer.children) {
    c.parent = null;
    c.index = 0;
  }
  layer.children = [];
  layer._notifySubtreeChange();
}

// No part of the item holds anything worked out from where it stands (its
// stage, transform, visibility ...): nothing there to clear. The kit clears
// an entry by leaving it undefined, or a transform by marking it dirty.
function nothingCached(item) {
  for (const key in item._cache) {
    const v = item._cache[key];
    if (v !== undefined && !(v && v.dirty === true)) return false;
  }
  return !item.children || item.children.every(nothingCached);
}

/** Puts items on the layer, in order, after what it holds; those that have cached nothing without clearing. */
export function appendBuilt(layer, items) {
  for (const item of items) {
    if (item.parent || !nothingCached(item)) {
      layer.add(item);
      continue;
    }
    item.index = layer.children.length;
    item.parent = layer;
    layer.children.push(item);
    layer._fire('add', { child: item });
  }
  layer._notifySubtreeChange();
}
