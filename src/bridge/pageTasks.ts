// Imported first by the page's entry for its effect alone (package.json lists it among the
// modules with side effects): React's scheduler, evaluated after it, takes the page's own tasks.
import { schedulePageTasks } from "./nextTask";

schedulePageTasks();
