export type ToastTone = "warning" | "success";
