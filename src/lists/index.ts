// The long lists' door: what screens and the frame use of them. Everything else in this folder is
// private to it (see src/README.md).
export { ChunkedCards } from "./ChunkedCards";
export { useDrainingList } from "./useDrainingList";
export { DepartureContext, makeDeparture, type Departure } from "./departure";
export { whenListsRest } from "./listWork";
